// The performance of a securities deposit over a journal worked out by
// hand: a purchase and a fee in 1998, a dividend and a new price in 1999, a
// year without a booking of the deposit, more shares in 2001; the year of
// the last booking stays open.

#include "bookkeeping/Performance.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

enum : qint32 { kPfDepot = 1, kPfBank = 2, kPfDividende = 3, kPfGebuehren = 4 };

class PerformanceTest : public BookkeepingTest {
protected:
    PerformanceTest()
    {
        addKonto(kPfDepot, kKontoGeld, 0, 0, QStringLiteral("Fonds"));
        setDicStr(konten().kontoDic(0), QStringLiteral("WKN"), QStringLiteral("847652"));
        addKonto(kPfBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kPfDividende, kKontoEinnahme, 0, 0, QStringLiteral("Dividende"));
        addKonto(kPfGebuehren, 0, 0, 0, QStringLiteral("Depotgebühren/Ausgabeaufschlag"));
        depot(day(1998, 3, 1), 100000, kPfBank, 10, 100);
        depot(day(1998, 6, 1), 500, kPfGebuehren, -1, -1);
        depot(day(1999, 5, 1), 2000, kPfDividende, -1, 110);
        depot(day(1999, 12, 1), 0, kPfBank, 10, 120);
        addBuchung(day(2000, 2, 1), 1000, kPfBank, kPfGebuehren);
        depot(day(2001, 1, 10), 24000, kPfBank, 12, 150);
        depot(day(2002, 1, 10), 0, kPfBank, 12, 90);
    }
    // A booking of the deposit; shares and price where not -1.
    void depot(DayNumber date, Amount gross, qint32 gegen, double shares, double price)
    {
        const qint64 i = addBuchung(date, gross, kPfDepot, gegen);
        if (shares >= 0)
            setDicDouble(journal().buchDic(i), QStringLiteral("SumAnteile"), shares);
        if (price >= 0)
            setDicDouble(journal().buchDic(i), QStringLiteral("Kurs"), price);
    }
};

} // namespace

TEST_F(PerformanceTest, YearRowsComputedByHand)
{
    QList<std::pair<qint64, QList<PerformanceRow>>> tables;
    ASSERT_TRUE(calcPerformance(&tables));
    ASSERT_EQ(tables.size(), 1);
    const QList<PerformanceRow> &rows = tables.first().second;
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].start);
    const double divShares = 20.0 / 110.0;
    const struct {
        int year;
        double anteile, kurs, wert, dividende, gebuehren, sumDividende, wertDivid, wertDivAcc, divProz;
        std::optional<double> gesamt, jahr1, jahr3;
    } expected[] = {
        {1998, 10, 100, 1000, 0, 5, 0, 1000, 1000, 0, std::nullopt, std::nullopt, std::nullopt},
        {1999, 10, 120, 1200, 20, 0, 20, 1220, (10 + divShares) * 120, 20.0 * 100 / 1200, 22.0, 22.0, std::nullopt},
        // No booking of the deposit in 2000: shares and price carry over.
        {2000, 10, 120, 1200, 0, 0, 20, 1220, (10 + divShares) * 120, 0, 22.0, 0.0, std::nullopt},
        {2001, 12, 150, 1800, 0, 0, 20, 1820, (12 + divShares) * 150, 0, 82.0, 600.0 * 100 / 1220,
         820.0 * 100 / 1000 / 3},
    };
    for (int n = 0; n < 4; ++n) {
        const PerformanceRow &r = rows[n + 1];
        const auto &e = expected[n];
        SCOPED_TRACE(e.year);
        EXPECT_EQ(r.year, e.year);
        EXPECT_DOUBLE_EQ(r.anteile, e.anteile);
        EXPECT_DOUBLE_EQ(r.kurs, e.kurs);
        EXPECT_DOUBLE_EQ(r.wert, e.wert);
        EXPECT_DOUBLE_EQ(r.dividende, e.dividende);
        EXPECT_DOUBLE_EQ(r.gebuehren, e.gebuehren);
        EXPECT_DOUBLE_EQ(r.sumDividende, e.sumDividende);
        EXPECT_DOUBLE_EQ(r.wertDivid, e.wertDivid);
        EXPECT_NEAR(r.wertDivAcc, e.wertDivAcc, 1e-9);
        EXPECT_NEAR(r.divProz, e.divProz, 1e-9);
        ASSERT_EQ(r.gesamtProz.has_value(), e.gesamt.has_value());
        if (e.gesamt) {
            EXPECT_NEAR(*r.gesamtProz, *e.gesamt, 1e-9);
        }
        ASSERT_EQ(r.jahr1.has_value(), e.jahr1.has_value());
        if (e.jahr1) {
            EXPECT_NEAR(*r.jahr1, *e.jahr1, 1e-9);
        }
        ASSERT_EQ(r.jahr3.has_value(), e.jahr3.has_value());
        if (e.jahr3) {
            EXPECT_NEAR(*r.jahr3, *e.jahr3, 1e-9);
        }
        EXPECT_FALSE(r.jahr10 || r.jahr15);
    }
    EXPECT_NEAR(rows[2].divAnteile, divShares, 1e-12);
    // The latest performance goes into the deposit for the account list.
    const Dict d = konten().kontoDic(0);
    EXPECT_NEAR(dicDouble(d, QStringLiteral("Performance1")), 600.0 * 100 / 1220, 1e-9);
    EXPECT_NEAR(dicDouble(d, QStringLiteral("Performance3")), 820.0 * 100 / 1000 / 3, 1e-9);
}

TEST_F(PerformanceTest, EdgeCases)
{
    // Without an account named "Dividende" the dividends stay 0.
    setDicStr(konten().kontoDic(2), QStringLiteral("Name"), QStringLiteral("Ausschüttung"));
    const QList<PerformanceRow> rows = performanceRows(kPfDepot, performanceAccounts());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_DOUBLE_EQ(rows[2].sumDividende, 0.0);

    // A deposit bought in 2004, after years of other bookings: its first
    // row is 2004, and 2005 (no booking of its own) has its own row.
    addKonto(5, kKontoGeld, 0, 0, QStringLiteral("Zweites Depot"));
    setDicStr(konten().kontoDic(4), QStringLiteral("WKN"), QStringLiteral("A0RPWH"));
    const qint64 buy = addBuchung(day(2004, 3, 1), 5000, 5, kPfBank);
    setDicDouble(journal().buchDic(buy), QStringLiteral("SumAnteile"), 5);
    setDicDouble(journal().buchDic(buy), QStringLiteral("Kurs"), 10);
    addBuchung(day(2006, 3, 1), 100, kPfBank, kPfGebuehren);
    const QList<PerformanceRow> second = performanceRows(5, performanceAccounts());
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[1].year, 2004);
    EXPECT_EQ(second[2].year, 2005);
    EXPECT_DOUBLE_EQ(second[2].wert, 50.0);
    ASSERT_TRUE(second[2].jahr1.has_value());
    EXPECT_DOUBLE_EQ(*second[2].jahr1, 0.0);

    // Bookings of one year only: the start row alone.
    for (qint64 i = 0; i < journal().count(); ++i)
        if (yearOfDayNumber(journal().buch(i).date()) > 1998)
            journal().deleteBuchung(i, true);
    EXPECT_EQ(performanceRows(kPfDepot, performanceAccounts()).size(), 1);

    // A journal in another order refuses the computation.
    journal().sortBuchungen(BuchTable::Buchungen, 2);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Zum Umordnen müssen Buchungen nach Datum sortiert sein"), QStringLiteral("OK"));
    EXPECT_FALSE(calcPerformance(nullptr));
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
