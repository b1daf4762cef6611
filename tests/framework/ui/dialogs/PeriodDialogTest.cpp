/*
 * Opens the period dialog and the separator dialog modally, clicks their controls through a
 * ModalDriver while the opening call blocks, and then checks the exit code and the values left
 * behind. In the period tests choose() joins the two halves: it arms the driver, opens the dialog
 * on a Period and lets the dialog write into that Period. The tests share the globals prefs and g,
 * so each period test begins with a fresh prefs and each separator case sets the g fields it
 * checks.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/ClDate.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClTrennfeld.h"
#include "framework/ui/ClZeitraum.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

namespace {

// Day and month are padded to two digits and the year is not, so 1 February 2024 becomes
// "01.02.2024", the form of the expected strings in the cases.
QString dmy(DayNumber d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(dayOfDayNumber(d), 2, 10, QChar(u'0'))
        .arg(monthOfDayNumber(d), 2, 10, QChar(u'0'))
        .arg(yearOfDayNumber(d));
}

// The values openZeitraum() reads at the start and overwrites on acceptance. The default year 2024
// is a leap year, on which the expected 29.02.2024 depends.
struct Period {
    qint64 start = 0, end = 0, kind = 0, year = 2024;
};

// Returns the dialog's exit code: 0 when accepted, 1 when cancelled. The steps must end with a
// click or an action that closes the dialog, or openZeitraum() does not return.
int choose(ClZeitraum &dialog, Period &p, const std::function<void(ClZeitraum &)> &steps, bool hideMonat = false)
{
    // The driver has to exist before the modal call, as nothing after that call runs until the
    // dialog is closed.
    ModalDriver driver([&](QWidget *) { steps(dialog); });
    return dialog.openZeitraum(p.start, p.end, p.kind, p.year, hideMonat, true, nullptr);
}

QString text(qint64 day) { return dmy(DayNumber(day)); }

} // namespace

// Month buttons count from 0, so button 1 is February and gives kind 2. Quarter buttons count from
// 1, since button 0 stands for the whole year: button 3 gives kind 15, button 0 gives kind 0.
TEST(PeriodDialog, MatricesGiveTheirDatesAndOkWritesBack)
{
    prefs = Dict::make();
    ClZeitraum dialog;
    struct Case {
        const char *what;
        std::function<void(ClZeitraum &)> pick;
        qint64 kind;
        const char *from;
        const char *to;
    } cases[] = {
        {"third quarter", [](ClZeitraum &d) { d.quartalMatrix->button(3)->click(); }, 15, "01.07.2024", "30.09.2024"},
        {"February of a leap year", [](ClZeitraum &d) { d.monatMatrix->button(1)->click(); }, 2, "01.02.2024",
         "29.02.2024"},
        {"whole year", [](ClZeitraum &d) { d.quartalMatrix->button(0)->click(); }, 0, "01.01.2024", "31.12.2024"},
        {"free range keeps the dates",
         [](ClZeitraum &d) {
             // May sets 01.05. to 31.05. first; quarter button 5 then changes the kind to 17 and
             // must leave these dates alone.
             d.monatMatrix->button(4)->click();
             d.quartalMatrix->button(5)->click();
         },
         17, "01.05.2024", "31.05.2024"},
        {"another sender keeps the kind",
         [](ClZeitraum &d) {
             // With the year popup as sender, calcDates() gives the whole of 2024 but must not
             // replace the kind 17 set here.
             d.typ = 17;
             d.calcDates(d.jahrPopup);
         },
         17, "01.01.2024", "31.12.2024"},
        {"an edited date makes a free range",
         [](ClZeitraum &d) {
             // January ends on 31.01.2024, and three days more give 03.02.2024. The edit alone
             // must turn the month choice into kind 17.
             d.monatMatrix->button(0)->click();
             d.bisDate->setDayNumber(d.bisDate->dayNumber() + 3);
         },
         17, "01.01.2024", "03.02.2024"},
    };
    for (const Case &c : cases) {
        // The dialog is reused from case to case but the Period is new, so each case opens with
        // kind 0 and the year 2024.
        Period p;
        const int code = choose(dialog, p, [&](ClZeitraum &d) {
            c.pick(d);
            d.okButton->click();
        });
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(text(p.start), QString::fromLatin1(c.from)) << c.what;
        EXPECT_EQ(text(p.end), QString::fromLatin1(c.to)) << c.what;
        EXPECT_EQ(p.year, 2024) << c.what;
    }
    // A value of 0 could also come from an absent key, so the next check proves that the entry was
    // written.
    EXPECT_EQ(dicObject(prefs, QStringLiteral("CalcBestell")).toLongLong(), 0);
    EXPECT_TRUE(prefs.contains(QStringLiteral("CalcBestell")));
}

TEST(PeriodDialog, CancelKeepsTheValuesAndAlleClosesWithOk)
{
    prefs = Dict::make();
    ClZeitraum dialog;
    Period p{100, 200, 3, 2024};
    EXPECT_EQ(choose(dialog, p,
                     [](ClZeitraum &d) {
                         // This click changes the dates inside the dialog; after the cancel none
                         // of that may reach p.
                         d.quartalMatrix->button(2)->click();
                         d.cancelButton->click();
                     }),
              1);
    EXPECT_EQ(p.start, 100);
    EXPECT_EQ(p.end, 200);
    EXPECT_EQ(p.kind, 3);

    // The button closes the dialog by itself, without a click on OK, and replaces the values that
    // the cancel left in p.
    EXPECT_EQ(choose(dialog, p, [](ClZeitraum &d) { d.alleButton->click(); }), 0);
    EXPECT_EQ(p.start, 0);
    EXPECT_EQ(p.end, 49710);
    EXPECT_EQ(p.kind, 17);
}

// "Heute" ends the period today; its context menu (Alt-click is often the
// window manager's) starts it a year back as well.
TEST(PeriodDialog, HeuteEndsTodayAndItsMenuEntryReachesBackAYear)
{
    prefs = Dict::make();
    // The program's date is global: it is kept here, fixed to 15.03.2025 for the expected dates,
    // and put back at the end.
    const DayNumber today = g.date;
    g.date = dayNumberOfDate(dateOfDayMonthYear(15, 3, 2025));
    // With the option key off, a plain click moves the end only and the start stays at 01.02.2025.
    g.optionKey = false;
    ClZeitraum dialog;
    Period p{dayNumberOfDate(dateOfDayMonthYear(1, 2, 2025)), 0, 3, 2025};
    EXPECT_EQ(choose(dialog, p, [](ClZeitraum &d) { d.heuteButton->click(); }), 0);
    EXPECT_EQ(text(p.start), QStringLiteral("01.02.2025"));
    EXPECT_EQ(text(p.end), QStringLiteral("15.03.2025"));

    EXPECT_EQ(choose(dialog, p,
                     [](ClZeitraum &d) {
                         ASSERT_EQ(d.heuteButton->contextMenuPolicy(), Qt::ActionsContextMenu);
                         auto *entry = d.heuteButton->findChild<QAction *>(QStringLiteral("lastYearAction"));
                         ASSERT_NE(entry, nullptr);
                         EXPECT_EQ(entry->text(), QStringLiteral("Das letzte Jahr bis heute"));
                         entry->trigger();
                     }),
              0);
    // The start is the day after the same date a year earlier, so that 16.03.2024 to 15.03.2025
    // covers 365 days with both ends counted.
    EXPECT_EQ(text(p.start), QStringLiteral("16.03.2024"));
    EXPECT_EQ(text(p.end), QStringLiteral("15.03.2025"));
    EXPECT_EQ(p.kind, 17);
    g.date = today;
}

TEST(PeriodDialog, YearZeroBecomesThisYearAndThePopupStartsTenYearsEarlier)
{
    prefs = Dict::make();
    ClZeitraum dialog;
    Period p{0, 0, 0, 0};
    const int thisYear = ClDate(nowDate()).year();
    choose(dialog, p, [&](ClZeitraum &d) {
        EXPECT_EQ(d.jahrPopup->itemData(0).toLongLong(), thisYear - 10);
        EXPECT_EQ(d.jahrPopup->currentData().toLongLong(), thisYear);
        d.cancelButton->click();
    });
    // The year 0 is replaced even though the dialog was cancelled.
    EXPECT_EQ(p.year, thisYear);

    // Ten years before 1906 would be 1896, but the list does not begin before 1904.
    Period early{0, 0, 0, 1906};
    choose(dialog, early, [](ClZeitraum &d) {
        EXPECT_EQ(d.jahrPopup->itemData(0).toLongLong(), 1904);
        d.cancelButton->click();
    });
}

TEST(SeparatorDialog, AnswersSetTheSeparatorCancelChangesNothing)
{
    ClTrennfeld dialog;
    struct Case {
        const char *before;
        int row;
        const char *button;
        int code;
        const char *after;
    } cases[] = {
        {",", 1, "but2", 5, "\t"},
        {"\t", 2, "but3", 4, ";"},
        {";", 0, "cancelButton", 1, ";"},
    };
    for (const Case &c : cases) {
        g.fieldSeparator = QString::fromLatin1(c.before);
        // 9 is none of the exit codes expected here, so a dialog that wrote its own code into this
        // global would be noticed.
        g.lastExitButton = 9;
        ModalDriver driver([&](QWidget *w) {
            auto *d = static_cast<ClTrennfeld *>(w);
            EXPECT_EQ(d->lineTxt->text(), QStringLiteral("Neue Artikelnummern vergeben?"));
            // Row 1 is the tab and row 2 the semicolon. In the last case row 0 is chosen and then
            // cancelled, so the semicolon has to stay.
            d->trennMatrix->button(c.row)->click();
            ModalDriver::clickButton(w, QString::fromLatin1(c.button));
        });
        EXPECT_EQ(dialog.openTrennfeld(QStringLiteral("Neue Artikelnummern vergeben?"), QStringLiteral("Neue"),
                                       QStringLiteral("Alte")),
                  c.code);
        EXPECT_EQ(g.fieldSeparator, QString::fromLatin1(c.after));
        EXPECT_EQ(g.lastExitButton, 9);
    }
    ModalDriver driver([](QWidget *w) {
        auto *d = static_cast<ClTrennfeld *>(w);
        EXPECT_FALSE(d->but2->isVisible());
        EXPECT_TRUE(d->but3->isVisible());
        ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
    });
    // The missing second text hides but2, while but3 is shown with the third.
    dialog.openTrennfeld(QStringLiteral("Feldtrenner?"), QString(), QStringLiteral("Weiter"));
}
