/*
 * Checks that saving a date in a record creates, updates, moves and removes a VEVENT in an .ics
 * file, each test working in its own temporary folder. save() hands the fixture's record to
 * saveCalendarEvent, which ties the record to its event through the UID kept in the record.
 * events() then parses the calendar file from disk again, so the assertions see what was written
 * and not what the store holds. The preferences, the message sink and g.eventStore are global, so
 * SetUp and TearDown have to set and clear them around each test.
 */
#include "desktop/calendar/CalendarEvents.h"
#include "core/Globals.h"
#include "desktop/calendar/IcsCalendarStore.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Record key that holds the UID of the linked event. Tests read it, plant a stale value under it,
// or check that it is absent.
const QString kId = QStringLiteral("IcalId");

class CalendarEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefs = Dict::make();
        // The folder is only named here, not created. The first save has to make it, and a test
        // that lays out files beforehand must create it itself.
        setPrefValue(QString::fromLatin1(kCalendarFolderPref), folder());
        setMessageSink([this](const QString &text, MessageColor) { messages << text; });
        record = Dict::make();
    }
    void TearDown() override
    {
        // The sink captures this, so it has to go before the fixture is destroyed.
        setMessageSink(nullptr);
        // The store outlives a single save. Without this the next test would meet a store left
        // over from a temporary folder that no longer exists.
        delete g.eventStore;
        g.eventStore = nullptr;
    }
    QString folder() const { return dir.filePath(QStringLiteral("Kalender")); }
    // The events of a calendar file, read back.
    QList<IcsComponent> events(const QString &title) const
    {
        QFile f(QDir(folder()).filePath(title + QStringLiteral(".ics")));
        IcsDocument doc;
        // A missing or unreadable file gives the same empty list as a calendar without events, so
        // an isEmpty() check can't tell these cases apart.
        if (!f.open(QIODevice::ReadOnly) || !IcsDocument::parse(f.readAll(), &doc))
            return {};
        QList<IcsComponent> out;
        for (const IcsComponent &c : doc.components)
            if (c.name() == QLatin1String("VEVENT"))
                out << c;
        return out;
    }
    // Day, hour and minute must form a real date, because the result is dereferenced without a
    // test.
    static Date at(int day, int hour, int minute) { return *dateOfComponents(2026, 12, day, hour, minute, 0); }
    // The default title has a comma, a semicolon and an umlaut, and the notes a line break, so a
    // plain save already exercises the escaping of iCalendar text. No end is passed, and a start
    // of nullopt clears the reminder.
    int save(const std::optional<Date> &start, const QString &calendar = QStringLiteral("Orvidan"),
             const QString &title = QStringLiteral("Meier, Hans; Rückruf"), int alarm = 15)
    {
        CalendarEventOptions o;
        o.alarmMinutes = alarm;
        return saveCalendarEvent(record, title, start, std::nullopt, calendar, QStringLiteral("Zeile 1\nZeile 2"), o);
    }

    QTemporaryDir dir;
    Dict record;
    QStringList messages;
};

} // namespace

TEST_F(CalendarEvents, NewEventIsWrittenAndUpdatedInPlace)
{
    ASSERT_EQ(save(at(15, 9, 30)), 1);
    const QString uid = dicString(record, kId);
    ASSERT_FALSE(uid.isEmpty());
    QList<IcsComponent> ev = events(QStringLiteral("Orvidan"));
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev[0].property(QStringLiteral("UID")), uid);
    // No trailing Z: the time isn't written as UTC, and 9:30 stays 093000.
    EXPECT_EQ(ev[0].property(QStringLiteral("DTSTART")), QStringLiteral("20261215T093000"));
    EXPECT_TRUE(ev[0].property(QStringLiteral("DTEND")).isNull()); // no length
    EXPECT_EQ(icsUnescape(ev[0].property(QStringLiteral("SUMMARY"))), QStringLiteral("Meier, Hans; Rückruf"));
    EXPECT_EQ(icsUnescape(ev[0].property(QStringLiteral("DESCRIPTION"))), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_TRUE(ev[0].lines.contains(QStringLiteral("BEGIN:VALARM")));
    // The minus sign puts the alarm 15 minutes before the start.
    EXPECT_TRUE(ev[0].lines.contains(QStringLiteral("TRIGGER:-PT15M")));

    // A changed reminder updates the same event.
    EXPECT_EQ(save(at(16, 14, 0), QStringLiteral("Orvidan"), QStringLiteral("Neu"), 0), 0);
    ev = events(QStringLiteral("Orvidan"));
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev[0].property(QStringLiteral("UID")), uid);
    EXPECT_EQ(ev[0].property(QStringLiteral("DTSTART")), QStringLiteral("20261216T140000"));
    EXPECT_EQ(ev[0].property(QStringLiteral("SUMMARY")), QStringLiteral("Neu"));
    // The second save passed an alarm of 0 minutes, which must also take away the VALARM block
    // written by the first save.
    EXPECT_FALSE(ev[0].lines.contains(QStringLiteral("BEGIN:VALARM")));
    EXPECT_EQ(dicString(record, kId), uid);

    // Clearing the reminder removes the event and the identifier.
    EXPECT_EQ(save(std::nullopt), 0);
    EXPECT_TRUE(events(QStringLiteral("Orvidan")).isEmpty());
    EXPECT_FALSE(dicHas(record, kId));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(CalendarEvents, MidnightGivesAllDayEvent)
{
    // A start at exactly 0:00 is what selects the all-day form; there is no separate switch for
    // it.
    ASSERT_EQ(save(at(24, 0, 0)), 1);
    const QList<IcsComponent> ev = events(QStringLiteral("Orvidan"));
    ASSERT_EQ(ev.size(), 1);
    // Whole lines are compared so that the VALUE=DATE parameter is checked together with the date.
    EXPECT_TRUE(ev[0].lines.contains(QStringLiteral("DTSTART;VALUE=DATE:20261224")));
    // DTEND is exclusive in iCalendar: an event on the 24th alone ends on the 25th.
    EXPECT_TRUE(ev[0].lines.contains(QStringLiteral("DTEND;VALUE=DATE:20261225")));
}

TEST_F(CalendarEvents, NothingIsWrittenWithoutCalendarOrOnClient)
{
    // At station 0 the calendar choice prevents the save, being empty or "Kein Eintrag"; at
    // stations 2 and 5 the station does so although the calendar is valid.
    const struct {
        const char *calendar;
        qint64 station;
    } cases[] = {{"", 0}, {"Kein Eintrag", 0}, {"Orvidan", 2}, {"Orvidan", 5}};
    for (const auto &c : cases) {
        setPrefLong(QStringLiteral("ClientServer"), c.station);
        // The planted identifier has to survive both calls below. Even clearing the date must
        // leave it alone when the calendar isn't touched.
        setDicStr(record, kId, QStringLiteral("alt@orvidan"));
        EXPECT_EQ(save(at(15, 9, 0), QString::fromUtf8(c.calendar)), 0) << c.calendar << c.station;
        EXPECT_EQ(save(std::nullopt, QString::fromUtf8(c.calendar)), 0);
        EXPECT_EQ(dicString(record, kId), QStringLiteral("alt@orvidan"));
    }
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Orvidan.ics"))));
}

TEST_F(CalendarEvents, EventDeletedInTheCalendarIsMadeAgain)
{
    // No calendar file exists yet, so this identifier can't match an event.
    setDicStr(record, kId, QStringLiteral("weg@orvidan"));
    EXPECT_EQ(save(at(15, 9, 0)), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("Kalender-ID weg@orvidan ist nicht mehr vorhanden")));
    // The replacement gets a fresh UID; the stale one isn't used again.
    EXPECT_NE(dicString(record, kId), QStringLiteral("weg@orvidan"));
    ASSERT_EQ(events(QStringLiteral("Orvidan")).size(), 1);
    EXPECT_EQ(events(QStringLiteral("Orvidan"))[0].property(QStringLiteral("UID")), dicString(record, kId));
}

TEST_F(CalendarEvents, MissingCalendarIsReportedAndNoIdKept)
{
    // The result is 1 although no event was written, so it doesn't prove success; the absent
    // identifier does. "Orvidan" is created on demand, "Privat" is not.
    EXPECT_EQ(save(at(15, 9, 0), QStringLiteral("Privat")), 1);
    EXPECT_FALSE(dicHas(record, kId));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Kalender \"Privat\" für \"Meier, Hans; Rückruf\" existiert nicht"));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Kalender-Eintrag konnte nicht erstellt oder geändert werden")));
}

TEST_F(CalendarEvents, OtherEventsOfTheFileStayAndEventsMoveBetweenCalendars)
{
    QDir().mkpath(folder());
    // The SUMMARY is folded: unfolding drops the line break and one blank after it. The second
    // blank belongs to the text, which gives "die gefaltet" with a single space.
    const QByteArray foreign = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Andere//DE\r\n"
                               "BEGIN:VEVENT\r\nUID:fremd-1\r\nDTSTART:20261201T080000\r\nSUMMARY:Zahnarzt mit einer "
                               "sehr langen Zeile die\r\n  gefaltet ist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    for (const char *name : {"Arbeit.ics", "Privat.ics"}) {
        QFile f(QDir(folder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    ASSERT_EQ(save(at(15, 9, 0), QStringLiteral("Arbeit")), 1);
    EXPECT_EQ(events(QStringLiteral("Arbeit")).size(), 2);
    EXPECT_EQ(events(QStringLiteral("Arbeit"))[0].property(QStringLiteral("SUMMARY")),
              QStringLiteral("Zahnarzt mit einer sehr langen Zeile die gefaltet ist"));

    // A move counts as an update, hence 0: Arbeit drops from 2 events to 1, and Privat gets the
    // event appended behind the foreign one, at index 1.
    EXPECT_EQ(save(at(15, 10, 0), QStringLiteral("Privat")), 0);
    EXPECT_EQ(events(QStringLiteral("Arbeit")).size(), 1);
    EXPECT_EQ(events(QStringLiteral("Privat")).size(), 2);
    EXPECT_EQ(events(QStringLiteral("Privat"))[1].property(QStringLiteral("UID")), dicString(record, kId));

    QFile written(QDir(folder()).filePath(QStringLiteral("Privat.ics")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on each line. Sizes are bytes, so an umlaut counts twice, and
    // the long foreign SUMMARY must have been folded again on writing.
    for (const QByteArray &line : written.readAll().split('\n'))
        EXPECT_LE(line.size(), 76) << line.toStdString(); // 75 octets and the CR
}

TEST_F(CalendarEvents, UnusableFolderIsReportedOnce)
{
    // A regular file sits where a parent directory is needed, so the calendar folder can't be
    // created below it.
    QFile blocker(dir.filePath(QStringLiteral("Datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), dir.filePath(QStringLiteral("Datei/Kalender")));
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Termin speichern"), QStringLiteral("OK"));
    EXPECT_EQ(save(at(15, 9, 0)), 0);
    EXPECT_FALSE(dicHas(record, kId));
    // The store stays: later saves fail quietly into the message window.
    EXPECT_EQ(save(at(15, 9, 0)), 1);
    EXPECT_FALSE(dicHas(record, kId));
    // Two failed saves, but still the one box of the first.
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Kalender-Eintrag konnte nicht erstellt")));
}

TEST_F(CalendarEvents, RemindersGoToTheCalendarOfThePreferences)
{
    // True is returned only when a new event is made: the four calls here give false without a
    // calendar, true on creation, false on update and false on removal.
    EXPECT_FALSE(saveReminderEvent(record, QStringLiteral("Hans Meier"), at(15, 9, 0), QString()));
    EXPECT_FALSE(dicHas(record, kId)); // no calendar chosen

    setPrefValue(QString::fromLatin1(kReminderCalendarPref), QStringLiteral("Orvidan"));
    EXPECT_TRUE(saveReminderEvent(record, QStringLiteral("Hans Meier"), at(15, 9, 0), QStringLiteral("Rückruf")));
    const QList<IcsComponent> ev = events(QStringLiteral("Orvidan"));
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev[0].property(QStringLiteral("UID")), dicString(record, kId));
    EXPECT_FALSE(ev[0].lines.contains(QStringLiteral("BEGIN:VALARM")));
    EXPECT_FALSE(saveReminderEvent(record, QStringLiteral("Hans Meier"), at(16, 9, 0), QString())); // updated
    EXPECT_FALSE(saveReminderEvent(record, QStringLiteral("Hans Meier"), std::nullopt, QString()));
    EXPECT_TRUE(events(QStringLiteral("Orvidan")).isEmpty());
}
