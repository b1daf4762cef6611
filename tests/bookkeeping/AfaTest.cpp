// Fixed assets: the day of the last depreciation, the accounts, rule and
// bookings made for an asset in one step, the depreciation summing to
// exactly the price, and the asset store's defaults, soft delete and sort.

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/RegelBooking.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <algorithm>
#include <numeric>

using namespace orv;
using namespace orv::test;

namespace {

// Links of the fixture's bank account and of its two account groups. They identify records and are
// not positions in the account table.
enum : qint32 { kAfaBank = 1, kAfaGeldGruppe = 100, kAfaGegenGruppe = 200 };

class AfaTest : public BookkeepingTest {
protected:
    AfaTest()
    {
        // Both groups start without accounts, which is what lets the tests expect the first
        // account number of each group. The flag separates the group for money accounts from the
        // one for contra accounts.
        addGruppe(kAfaGeldGruppe, true);
        addGruppe(kAfaGegenGruppe, false);
        // addKonto returns the position of the account, and konto() takes a position, while
        // bookings and assets refer to the account by its link kAfaBank.
        const qint64 bank = addKonto(kAfaBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        konten().konto(bank).setDatev_nr(1200);
        // The VAT of a purchase is booked to this account, so it has to exist before
        // createAfaKonten runs. It has just been appended and is therefore the last one in the
        // table.
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));
        konten().konto(konten().count() - 1).setDatev_nr(1780);
    }
    static ClAfa &assets() { return *ClAfa::adr4c(); }

    // A new asset with the defaults, then the fields of the test.
    static qint64 addAsset(const QString &name, DayNumber kauf, int jahre, Amount netto)
    {
        const qint64 i = assets().newAfa(nullptr, Dict(), true);
        // An asset has two halves under the same index: numbers and dates in the AfaStruct, texts
        // in the dictionary. Both are filled here.
        AfaStruct &a = assets().afa(i);
        a.setKaufdatum(kauf);
        a.setJahre(jahre);
        a.setNettopreis(netto);
        a.setMwst(1900);
        a.setVongeldkontoLink(kAfaBank);
        const Dict d = assets().afaDic(i);
        setDicStr(d, QStringLiteral("Name"), name);
        // GeldName and GegenName become the names of the two accounts made for the asset, by which
        // kontoNamed finds them again.
        setDicStr(d, QStringLiteral("GeldName"), name);
        setDicStr(d, QStringLiteral("GegenName"), QStringLiteral("AfA ") + name);
        return i;
    }
    // Returns the position of the first account with this name, or -1. Callers that index with the
    // result should rule out -1 first.
    static qint64 kontoNamed(const QString &name)
    {
        for (qint64 i = 0; i < konten().count(); ++i)
            if (dicString(konten().kontoDic(i), QStringLiteral("Name")) == name)
                return i;
        return -1;
    }
    // The amounts booked to the account, in order of the bookings.
    static QList<Amount> bookedTo(qint32 link)
    {
        QList<Amount> amounts;
        // Deleted bookings stay in the journal with a mark and must not count. The account is
        // compared by link, so callers pass ktoLink() and not a position.
        for (qint64 i = 0; i < journal().count(); ++i)
            if (journal().buch(i).gegenLinkNew() == link && !journal().buch(i).deleted())
                amounts << journal().buch(i).wert_brutto();
        return amounts;
    }
};

} // namespace

TEST_F(AfaTest, FinalDayIsTheMonthBeforeThePurchaseMonthYearsLater)
{
    // The last day is the purchase day moved on by the years and back by one month, as the
    // purchase month is itself the first of the term: from March 2024 over 3 years the 36th month
    // is February 2027. A day the target month lacks becomes that month's last day.
    const struct {
        DayNumber kauf;
        int jahre;
        DayNumber final;
    } cases[] = {
        {day(2024, 3, 15), 3, day(2027, 2, 15)},
        {day(2024, 1, 31), 3, day(2026, 12, 31)}, // a January purchase ends in December of the year before
        {day(2024, 3, 31), 3, day(2027, 2, 28)},  // clamped to February
        {day(2023, 3, 31), 1, day(2024, 2, 29)},  // a leap February
        {day(2024, 12, 1), 20, day(2044, 11, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(afaFinalDay(c.kauf, c.jahre), c.final) << dayOfDayNumber(c.kauf) << "." << monthOfDayNumber(c.kauf);
    EXPECT_EQ(afaMonthly(360000, 3), 10000);
    // 1 000,00 over 36 months is 27,777…, rounded to 27,78.
    EXPECT_EQ(afaMonthly(100000, 3), 2778);
    EXPECT_EQ(afaMonthly(18, 3), 1); // 0,5 hundredths round up
    EXPECT_EQ(afaMonthly(17, 3), 0);
}

TEST_F(AfaTest, CreateMakesAccountsRuleAndBookings)
{
    const qint64 asset = addAsset(QStringLiteral("Laptop"), day(2024, 3, 15), 3, 360000);
    ASSERT_EQ(createAfaKonten(asset), 0);
    EXPECT_EQ(assets().afa(asset).angelegt(), 1);

    const qint64 geld = kontoNamed(QStringLiteral("Laptop"));
    const qint64 gegen = kontoNamed(QStringLiteral("AfA Laptop"));
    // The positions are checked before they are used, since -1 would reach outside the account
    // table.
    ASSERT_GE(geld, 0);
    ASSERT_GE(gegen, 0);
    const KontoStruct &g1 = konten().konto(geld);
    const KontoStruct &g2 = konten().konto(gegen);
    EXPECT_TRUE(g1.geldkto());
    EXPECT_FALSE(g2.geldkto());
    // The first account in an empty group gets 1000 on the money side and 4000 on the contra side.
    // The second asset below continues with 1001 and 4001.
    EXPECT_EQ(g1.datev_nr(), 1000);
    EXPECT_EQ(g2.datev_nr(), 4000);
    EXPECT_EQ(g1.gruppeLink(), kAfaGeldGruppe);
    EXPECT_EQ(g2.gruppeLink(), kAfaGegenGruppe);
    EXPECT_EQ(dicString(konten().kontoDic(geld), QStringLiteral("Abk")), QStringLiteral("Laptop"));

    // One monthly rule of 100,00 from the asset account to the depreciation account.
    ASSERT_EQ(journal().count(BuchTable::Regeln), 1);
    const BuchStruct &rule = journal().buch(0, BuchTable::Regeln);
    EXPECT_EQ(rule.wert_brutto(), 10000);
    EXPECT_EQ(rule.date(), day(2027, 2, 15));
    EXPECT_EQ(rule.interval(), 0);
    EXPECT_EQ(rule.umst(), 0);
    EXPECT_EQ(rule.geldLinkNew(), g1.ktoLink());
    EXPECT_EQ(rule.gegenLinkNew(), g2.ktoLink());

    // The purchase, its VAT and the first month's depreciation, all on the purchase day.
    ASSERT_EQ(journal().count(), 3);
    // The net price goes to the asset account and the VAT, 19 % of 3 600,00 = 684,00, to its own
    // account. The first month's 100,00 is booked right away, so the rule has 35 months left.
    EXPECT_EQ(bookedTo(g1.ktoLink()), QList<Amount>{360000});
    EXPECT_EQ(bookedTo(kMwstSoloLink), QList<Amount>{68400});
    EXPECT_EQ(bookedTo(g2.ktoLink()), QList<Amount>{10000});
    QList<qint32> numbers;
    for (qint64 i = 0; i < journal().count(); ++i) {
        const BuchStruct &b = journal().buch(i);
        EXPECT_EQ(b.date(), day(2024, 3, 15));
        numbers << b.buch_nr();
        // The purchase and its VAT are paid from the bank. The depreciation involves no payment
        // and is left out of this check.
        if (b.gegenLinkNew() != g2.ktoLink()) {
            EXPECT_EQ(b.geldLinkNew(), kAfaBank);
        }
    }
    // The order of the journal is not under test, only that the three bookings carry the numbers 1
    // to 3 without gap or repeat.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<qint32>{1, 2, 3}));

    // A second asset in the same groups: its accounts follow the groups' last ones.
    const qint64 second = addAsset(QStringLiteral("Drucker"), day(2024, 4, 1), 5, 60000);
    ASSERT_EQ(createAfaKonten(second), 0);
    EXPECT_EQ(konten().konto(kontoNamed(QStringLiteral("Drucker"))).datev_nr(), 1001);
    EXPECT_EQ(konten().konto(kontoNamed(QStringLiteral("AfA Drucker"))).datev_nr(), 4001);
}

TEST_F(AfaTest, DepreciationSumsToExactlyThePrice)
{
    TestPrompter prompter;
    // 1 000,00 over 36 months: 35 months of 27,78 and a last month of 27,70.
    const qint64 asset = addAsset(QStringLiteral("Maschine"), day(2024, 3, 15), 3, 100000);
    ASSERT_EQ(createAfaKonten(asset), 0);
    const qint32 gegen = konten().konto(kontoNamed(QStringLiteral("AfA Maschine"))).ktoLink();
    ASSERT_EQ(journal().count(BuchTable::Regeln), 2);
    // The regular rule ends one month early, and the second rule books the remainder in the last
    // month: 1 000,00 - 35 * 27,78 = 27,70.
    EXPECT_EQ(journal().buch(0, BuchTable::Regeln).date(), day(2027, 1, 15));
    EXPECT_EQ(journal().buch(1, BuchTable::Regeln).wert_brutto(), 2770);
    EXPECT_EQ(journal().buch(1, BuchTable::Regeln).date(), day(2027, 2, 15));

    // Every later month booked with the rules, each rule deleted when done.
    prompter.expect(QStringLiteral("fertig abgeschrieben"), QStringLiteral("Löschen"));
    prompter.expect(QStringLiteral("fertig abgeschrieben"), QStringLiteral("Löschen"));
    // Starts in April because creating the asset has already booked March, and ends after February
    // 2027 so that both rules run out. That gives 1 + 34 + 1 = 36 bookings.
    ASSERT_EQ(runRegeln(day(2024, 4, 1), day(2027, 12, 31)), 0);
    const QList<Amount> booked = bookedTo(gegen);
    EXPECT_EQ(booked.size(), 36);
    EXPECT_EQ(std::accumulate(booked.begin(), booked.end(), Amount(0)), 100000);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(AfaTest, NewAssetTakesTheDefaultsAndDeletesSoftly)
{
    // The purchase date of a new asset defaults to the current day, so the clock is set before the
    // asset is made.
    clock.setWall(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    const qint64 i = assets().newAfa(nullptr, Dict(), true);
    ASSERT_GE(i, 0);
    const AfaStruct &a = assets().afa(i);
    EXPECT_EQ(a.kaufdatum(), day(2026, 5, 4));
    EXPECT_EQ(a.mwst(), 1900);
    EXPECT_EQ(a.vongeldkontoLink(), kAfaBank);
    EXPECT_EQ(a.geldgruppeLink(), kAfaGeldGruppe);
    EXPECT_EQ(a.gegengruppeLink(), kAfaGegenGruppe);
    EXPECT_NE(a.afaLink(), 0);
    // The link is kept in both halves of the asset, and the two must agree.
    EXPECT_EQ(dicLong(assets().afaDic(i), QStringLiteral("Link")), a.afaLink());
    EXPECT_TRUE(dicBool(assets().afaDic(i), QStringLiteral("Changed")));

    // With true the asset is only marked: it keeps its index, drops out of the rows for 0 and is
    // still found with 3. With false it is removed, and both the structs and the dictionaries must
    // shrink.
    assets().deleteRecord(i, true);
    EXPECT_TRUE(assets().afa(i).deleted());
    EXPECT_EQ(assets().calcAfaRows(0, QString()), 0);
    EXPECT_EQ(assets().calcAfaRows(3, QString()), 1);
    assets().deleteRecord(i, false);
    EXPECT_EQ(assets().count(), 0);
    EXPECT_EQ(assets().data().count(), 0);
}

TEST_F(AfaTest, SortsByTheChosenColumn)
{
    // The order of adding matches none of the orders expected below, so a sort that does nothing
    // would fail each check.
    addAsset(QStringLiteral("b Regal"), day(2024, 5, 1), 10, 30000);
    addAsset(QStringLiteral("A Auto"), day(2023, 1, 1), 6, 2000000);
    addAsset(QStringLiteral("c Stuhl"), day(2025, 2, 1), 1, 9000);
    // The names come from the dictionaries while years, price and date are in the structs. Sorting
    // by those columns thus also checks that both halves of an asset move together.
    const auto names = [] {
        QStringList n;
        for (qint64 i = 0; i < assets().count(); ++i)
            n << dicString(assets().afaDic(i), QStringLiteral("Name"));
        return n;
    };
    assets().setSortDescending(false);
    assets().sortRecords(kAfaSortName);
    EXPECT_EQ(names(), (QStringList{"A Auto", "b Regal", "c Stuhl"}));
    assets().sortRecords(kAfaSortJahre);
    EXPECT_EQ(names(), (QStringList{"c Stuhl", "A Auto", "b Regal"}));
    // The direction stays set for later sorts and takes effect with the next sortRecords call.
    assets().setSortDescending(true);
    assets().sortRecords(kAfaSortNettopreis);
    EXPECT_EQ(names(), (QStringList{"A Auto", "b Regal", "c Stuhl"}));
    assets().sortRecords(kAfaSortDatum);
    EXPECT_EQ(names(), (QStringList{"c Stuhl", "b Regal", "A Auto"}));
}
