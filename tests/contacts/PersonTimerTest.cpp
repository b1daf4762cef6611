/*
 * Drives the contact store's periodic timer() by hand and checks its two jobs: opening due
 * reminders and re-sorting after contacts arrive from other stations. Reminders depend on the test
 * clock, which the tests move forward between calls, while the sort countdown runs on the number
 * of timer() calls. Hooks in the store replace the editor, the application window and the
 * calendar, so each effect can be observed. The last test covers the report that postTrans makes
 * when a received contact's number is already taken.
 */
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "tests/contacts/PersonFixture.h"

#include <QDateTime>

using namespace orv;
using namespace orv::test;

namespace {

struct PersonTimerTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        // Records the contact number instead of opening an editor, so the size of the list tells
        // how often a reminder fired.
        ClPerson::adr4c()->hooks.openEditor = [this](const Dict &p) { opened << dicString(p, QStringLiteral("Nr")); };
    }
    QStringList opened;
};

Date localDate(int daysFromToday, int hour, int minute)
{
    const Seconds1904 now = nowSeconds();
    // The remainder in C++ takes the sign of the dividend; adding 86400 and reducing again keeps
    // it from 0 to 86399. With now = 200000 the remainder is 27200 and midnight 172800;
    // localDate(-1, 9, 30) then gives 172800 - 86400 + 34200 = 120600.
    const Seconds1904 midnight = now - ((now % 86400) + 86400) % 86400;
    return dateOfSeconds(midnight + daysFromToday * 86400 + hour * 3600 + minute * 60);
}

} // namespace

TEST_F(PersonTimerTest, RemindersOpenTheEditorOnce)
{
    const struct {
        const char *what;
        Date when;
        // 0 turns reminders off, 1 fires whatever station set them, and 2 fires only where
        // RemindClientNo equals this station's number, which is 2 in each case.
        qint64 showMode;
        qint64 remindClient;
        bool fires;
    } cases[] = {
        {"yesterday 9:30", localDate(-1, 9, 30), 1, 0, true},
        {"today 0:00 (a date only)", localDate(0, 0, 0), 1, 0, false},
        {"today 1:00 (a date only)", localDate(0, 1, 0), 1, 0, false},
        {"tomorrow 9:30", localDate(1, 9, 30), 1, 0, false},
        {"set on station 3, seen on 2", localDate(-1, 9, 30), 2, 3, false},
        {"set on station 2, seen on 2", localDate(-1, 9, 30), 2, 2, true},
        {"reminders off", localDate(-1, 9, 30), 0, 0, false},
    };
    for (const auto &c : cases) {
        // Every case reuses link 1 and number 7, so the store is set up anew first.
        iniPersonStore();
        opened.clear();
        setPrefLong(QStringLiteral("ClientServer"), 2);
        setPrefLong(QStringLiteral("ShowPersRemind"), c.showMode);
        const Dict p = person(1, QStringLiteral("7"), QStringLiteral("A"),
                              {{"RemindTime", Value(c.when)}, {"RemindClientNo", Value(c.remindClient)}});
        if (c.fires)
            prompter.expect(QStringLiteral("Erinnerungs-Zeit!"), QStringLiteral("OK"));
        ClPerson::adr4c()->timer();
        EXPECT_EQ(opened.size(), c.fires ? 1 : 0) << c.what;
        // The flag is set on the contact itself and must stay unset when nothing fired.
        EXPECT_EQ(dicBool(p, QStringLiteral("WasRemind")), c.fires) << c.what;
        clock.advanceSeconds(11);
        ClPerson::adr4c()->timer(); // shown once
        EXPECT_EQ(opened.size(), c.fires ? 1 : 0) << c.what;
    }
}

TEST_F(PersonTimerTest, HiddenApplicationIsShownFirst)
{
    bool hidden = true;
    ClPerson &store = *ClPerson::adr4c();
    store.hooks.appHidden = [&hidden] { return hidden; };
    store.hooks.unhideApp = [&hidden] { hidden = false; };
    person(1, QStringLiteral("7"), QStringLiteral("A"), {{"RemindTime", Value(localDate(-1, 9, 30))}});
    // A due reminder on a hidden application only brings the application back; the editor has to
    // wait for a later check.
    store.timer();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(hidden);
    clock.advanceMs(1500);
    store.timer();
    EXPECT_TRUE(opened.isEmpty()); // the next check comes about 2 s later
    // Together 2.5 s have now passed since the application was shown, enough for the next check.
    clock.advanceMs(1000);
    prompter.expect(QStringLiteral("Erinnerungs-Zeit!"), QStringLiteral("OK"));
    store.timer();
    EXPECT_EQ(opened, QStringList{QStringLiteral("7")});
}

TEST_F(PersonTimerTest, ReceivedContactsAreSortedOnceAfterTheLast)
{
    ClPerson &store = *ClPerson::adr4c();
    // With reminders off, the timer calls below only run the sort countdown.
    setPrefLong(QStringLiteral("ShowPersRemind"), 0);
    const Dict b = person(2, QStringLiteral("2"), QStringLiteral("B"));
    const Dict a = person(1, QStringLiteral("1"), QStringLiteral("A"));
    // Sorts by number in descending order; the later automatic sort has to keep this key and
    // direction.
    store.sortData(QStringLiteral("Nr"), false);
    ASSERT_EQ(numbers(store.data()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    setDicStr(b, QStringLiteral("Nr"), QStringLiteral("0"));
    store.postTrans(b);
    store.timer();
    store.timer();
    setDicStr(a, QStringLiteral("Nr"), QStringLiteral("5"));
    store.postTrans(a); // within a second: the countdown starts again
    int sorts = 0;
    store.onResorted = [&sorts] { ++sorts; };
    // Two calls were already used up after the first contact. Had the second postTrans not
    // restarted the countdown, the sort would come on the second call of this loop, the fourth in
    // all.
    for (int tick = 0; tick < 3; ++tick)
        store.timer();
    EXPECT_EQ(sorts, 0);
    store.timer();
    EXPECT_EQ(sorts, 1);
    // The new numbers left the list as 0, 5, so this order proves that the sort really moved the
    // contacts.
    EXPECT_EQ(numbers(store.data()), (QStringList{QStringLiteral("5"), QStringLiteral("0")}));
    // Eight calls are twice a full countdown, so a countdown that rearmed itself would show up
    // here.
    for (int tick = 0; tick < 8; ++tick)
        store.timer();
    EXPECT_EQ(sorts, 1);
    store.onResorted = nullptr;
}

TEST_F(PersonTimerTest, ReceivedContactWithADoubleNumberIsReported)
{
    QStringList lines;
    setMessageSink([&lines](const QString &text, MessageColor color) {
        if (color == MessageColor::Red)
            lines << text;
    });
    // The station number sits above the low 24 bits of the link: 0x2000001 belongs to station 2
    // and 0x3000001 to station 3. The message names the received contact's station first, hence
    // "(3&2)".
    person(0x2000001, QStringLiteral("100"), QStringLiteral("Erster"));
    const Dict received = person(0x3000001, QStringLiteral("100"), QStringLiteral("Zweiter<Max"));
    bool calendarWritten = false;
    ClPerson::adr4c()->hooks.saveCalendarEvent = [&](const Dict &, const QString &title,
                                                     const std::optional<Date> &start, const QString &) {
        calendarWritten = title == QLatin1String("Max Zweiter") && !start;
        return false;
    };
    ClPerson::adr4c()->postTrans(received);
    // The sink writes to a local list, so it is removed before that list goes out of scope.
    setMessageSink(nullptr);
    EXPECT_TRUE(calendarWritten);
    EXPECT_EQ(lines,
              QStringList{QStringLiteral(
                  "Kunden/Lieferanten-Nr. 100 \"Max Zweiter\" ist doppelt vergeben. (3&2) --> Bitte korrigieren")});
    // The double number is only reported; the contact still starts the countdown for a re-sort.
    EXPECT_EQ(ClPerson::adr4c()->sortTimer, 1000);
}
