// Recurring bookings: the due test of every interval across a year end and
// a leap day, the booking day clamped to the month, booking a period twice
// (the second run asks and books nothing more), a run stopped half-way or
// by the program's stop, deleting a rule at its final month, a run over
// decades asking first, and the count the firm start reports.

#include "bookkeeping/RegelBooking.h"
#include "core/boxes/Boxes.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

class RegelBookingTest : public BookkeepingTest {
protected:
    enum : qint32 { kBank = 1, kMiete = 10 };

    RegelBookingTest()
    {
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kMiete, 0, 2, 0, QStringLiteral("Miete"));
    }
    // A rule with its final day, interval and (when not 0) last booked day.
    static qint64 addRegel(DayNumber final, int interval, DayNumber lastBooked, const char *name = "Miete")
    {
        const qint64 i = journal().newBuchung(nullptr, Dict(), true, BuchTable::Regeln);
        BuchStruct &r = journal().buch(i, BuchTable::Regeln);
        r.setDate(final);
        r.setInterval(quint16(interval));
        r.setWert_brutto(50000);
        r.setEuro(true);
        r.setGeldLinkNew(kBank);
        r.setGegenLinkNew(kMiete);
        const Dict d = journal().buchDic(i, BuchTable::Regeln);
        setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
        if (lastBooked != 0)
            setDicLong(d, QStringLiteral("RegelLastBuchDate"), lastBooked);
        return i;
    }
    static QList<DayNumber> bookedDays()
    {
        QList<DayNumber> days;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (!journal().buch(i).deleted())
                days << journal().buch(i).date();
        std::sort(days.begin(), days.end());
        return days;
    }
    TestPrompter prompter;
};

} // namespace

TEST_F(RegelBookingTest, DueMonthsOfEveryInterval)
{
    const struct {
        int interval;
        DayNumber final;
        QList<int> months; // of 2026 (and, for periodic rules, every year)
    } cases[] = {
        {0, day(2026, 5, 31), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1, day(2026, 5, 31), {1, 3, 5, 7, 9, 11}},
        {2, day(2026, 5, 31), {2, 5, 8, 11}},
        {3, day(2026, 5, 31), {5, 11}},
        {4, day(2026, 5, 31), {5}},
        {5, day(2026, 5, 31), {5}},
        {5, day(2027, 5, 31), {}}, // a one-off only in its own year
    };
    for (const auto &c : cases) {
        const qint64 i = addRegel(c.final, c.interval, 0);
        const BuchStruct &r = journal().buch(i, BuchTable::Regeln);
        QList<int> due, dueNextYear;
        for (int m = 1; m <= 12; ++m) {
            if (isRegelDue(r, m, 2026))
                due << m;
            if (isRegelDue(r, m, 2027))
                dueNextYear << m;
        }
        EXPECT_EQ(due, c.months) << "interval " << c.interval;
        if (c.interval < 5) {
            EXPECT_EQ(dueNextYear, c.months) << "interval " << c.interval << " in the next year";
        }
    }
}

TEST_F(RegelBookingTest, BookingDayIsClampedToTheMonth)
{
    const qint64 i = addRegel(day(2026, 5, 31), 0, 0);
    const BuchStruct &r = journal().buch(i, BuchTable::Regeln);
    EXPECT_EQ(regelBuchDay(r, 2, 2028), day(2028, 2, 29)); // leap year
    EXPECT_EQ(regelBuchDay(r, 2, 2027), day(2027, 2, 28));
    EXPECT_EQ(regelBuchDay(r, 4, 2026), day(2026, 4, 30));
    EXPECT_EQ(regelBuchDay(r, 12, 2026), day(2026, 12, 31));
}

TEST_F(RegelBookingTest, TwoRunsOverOnePeriodAcrossTheYearEndBookOnce)
{
    addRegel(day(2030, 1, 31), 0, day(2025, 10, 31));
    ASSERT_EQ(runRegeln(day(2025, 11, 1), day(2026, 3, 31)), 0);
    const QList<DayNumber> once = {day(2025, 11, 30), day(2025, 12, 31), day(2026, 1, 31), day(2026, 2, 28),
                                   day(2026, 3, 31)};
    EXPECT_EQ(bookedDays(), once);
    EXPECT_EQ(dicLong(journal().buchDic(0, BuchTable::Regeln), QStringLiteral("RegelLastBuchDate")), day(2026, 3, 31));
    // Numbers of each booking's own year.
    for (qint64 i = 0; i < journal().count(); ++i)
        EXPECT_GE(journal().buch(i).buch_nr(), 1);
    for (int k = 0; k < 5; ++k)
        prompter.expect(QStringLiteral("wurde schon bis zum"), QStringLiteral("Überspringen"));
    ASSERT_EQ(runRegeln(day(2025, 11, 1), day(2026, 3, 31)), 0);
    EXPECT_EQ(bookedDays(), once);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(RegelBookingTest, StoppedRunsNeverBookADueDateTwice)
{
    addRegel(day(2030, 1, 31), 0, day(2026, 1, 31), "Miete");
    addRegel(day(2030, 1, 15), 0, day(2026, 1, 15), "Leasing");
    // A first run books February for both.
    ASSERT_EQ(runRegeln(day(2026, 2, 1), day(2026, 2, 28)), 0);
    ASSERT_EQ(bookedDays().size(), 2);
    // Booking January again for the first rule moves nothing back: the
    // rule still counts as booked until February.
    prompter.expect(QStringLiteral("Miete"), QStringLiteral("Nochmal"));
    prompter.expect(QStringLiteral("Leasing"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(runRegeln(day(2026, 1, 1), day(2026, 1, 31)), -1);
    EXPECT_EQ(bookedDays().size(), 3);
    // Half-way cancelled over February and March: March of the first rule
    // is booked before the question of the second rule stops the run.
    prompter.expect(QStringLiteral("Miete ("), QStringLiteral("Überspringen"));
    prompter.expect(QStringLiteral("Leasing ("), QStringLiteral("Abbrechen"));
    EXPECT_EQ(runRegeln(day(2026, 2, 1), day(2026, 3, 31)), -1);
    EXPECT_EQ(bookedDays().size(), 4);
    // A stop of the program while a question waits (Escape) ends the run
    // without booking the month asked about.
    dismissBoxes();
    EXPECT_EQ(runRegeln(day(2026, 2, 1), day(2026, 4, 30)), -1);
    resetBoxDismissal();
    // Once more: every date booked is asked for and skipped; only March of
    // the second rule, never booked, is booked now.
    for (int k = 0; k < 3; ++k)
        prompter.expect(QStringLiteral("wurde schon bis zum"), QStringLiteral("Überspringen"));
    EXPECT_EQ(runRegeln(day(2026, 2, 1), day(2026, 3, 31)), 0);
    EXPECT_EQ(prompter.pendingSteps(), 0);
    const QList<DayNumber> days = bookedDays();
    EXPECT_EQ(days, (QList<DayNumber>{day(2026, 1, 31), day(2026, 2, 15), day(2026, 2, 28), day(2026, 3, 15),
                                      day(2026, 3, 31)}));
}

// A run over decades asks first, with the number of bookings and the
// period; cancelled, it books nothing and asks nothing more. Ten years
// of a monthly rule book without that question.
TEST_F(RegelBookingTest, AHugeRunAsksFirst)
{
    addRegel(day(2030, 1, 31), 0, 0, "Miete");
    prompter.expect(QStringLiteral("Buchungen von 1 Regel."), QStringLiteral("Abbrechen"));
    EXPECT_EQ(runRegeln(day(1904, 1, 1), DayNumber(kOpenEndDay)), -1);
    EXPECT_TRUE(bookedDays().isEmpty());
    EXPECT_EQ(prompter.pendingSteps(), 0);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].rawText, QStringLiteral("|Die regelmäßigen Buchungen vom 01.01.1904 bis 05.06.2083||"
                                                        "ergeben 2153 Buchungen von 1 Regel.||Wirklich alle buchen?"));

    ASSERT_EQ(runRegeln(day(2016, 1, 1), day(2025, 12, 31)), 0);
    EXPECT_EQ(bookedDays().size(), 120);
}

TEST_F(RegelBookingTest, FinalMonthBooksThenDeletesTheRule)
{
    addRegel(day(2026, 3, 10), 0, day(2026, 1, 10), "Kredit");
    addRegel(day(2030, 3, 5), 4, day(2025, 3, 5), "Versicherung");
    prompter.expect(QStringLiteral("Kredit||ist im März 2026 fertig abgeschrieben"), QStringLiteral("Löschen"));
    ASSERT_EQ(runRegeln(day(2026, 2, 1), day(2026, 4, 30)), 0);
    EXPECT_EQ(bookedDays(), (QList<DayNumber>{day(2026, 2, 10), day(2026, 3, 5), day(2026, 3, 10)}));
    EXPECT_TRUE(journal().buch(0, BuchTable::Regeln).deleted());
    EXPECT_FALSE(journal().buch(1, BuchTable::Regeln).deleted());
}

TEST_F(RegelBookingTest, PendingCountAndBookNow)
{
    addRegel(day(2030, 1, 20), 0, day(2026, 2, 20));  // March not yet booked
    addRegel(day(2030, 1, 20), 0, day(2026, 3, 20));  // booked
    addRegel(day(2030, 1, 20), 0, 0);                 // never booked: not pending
    addRegel(day(2030, 4, 20), 4, day(2025, 4, 20));  // not due in March
    EXPECT_EQ(dueRegelCount(3, 2026), 1);
    // Book now: even a rule that is not due, without a question.
    const qint64 booked = bookRegel(3, day(2026, 3, 20));
    ASSERT_GE(booked, 0);
    EXPECT_EQ(journal().buch(booked).date(), day(2026, 3, 20));
    EXPECT_EQ(journal().buch(booked).wert_brutto(), 50000);
    EXPECT_TRUE(prompter.shown().isEmpty());
}
