// Balances, period sums and the profit and VAT figures over a small
// journal computed by hand: two business money accounts and a private
// one, a transfer, a private share, two VAT rates, the VAT-only account,
// and bookings on both sides of the period.

#include "bookkeeping/Konten.h"
#include "core/log/MessageList.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QRandomGenerator>

using namespace orv;
using namespace orv::test;

namespace {

enum : qint32 { kKasse = 1, kBank = 2, kPrivat = 3, kErloese = 20, kBuero = 21, kKfz = 22 };
enum : qint32 { kGeldGruppe = 100, kErloesGruppe = 101, kKostenGruppe = 102 };

class BalancesTest : public BookkeepingTest {
protected:
    BalancesTest()
    {
        addGruppe(kGeldGruppe, true);
        addGruppe(kErloesGruppe, false);
        addGruppe(kKostenGruppe, false);
        addKonto(kKasse, kKontoGeld, 0, kGeldGruppe, QStringLiteral("Kasse"), 10000);
        addKonto(kBank, kKontoGeld, 0, kGeldGruppe, QStringLiteral("Bank"), 100000);
        addKonto(kPrivat, kKontoGeld | kKontoPrivatGeld, 0, kGeldGruppe, QStringLiteral("Privat"));
        addKonto(kErloese, kKontoEinnahme, 2, kErloesGruppe, QStringLiteral("Erlöse"));
        addKonto(kBuero, 0, 2, kKostenGruppe, QStringLiteral("Bürobedarf"));
        konten().konto(addKonto(kKfz, 0, 2, kKostenGruppe, QStringLiteral("Kfz"))).setPriv_proz(3000);
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));

        addBuchung(day(2025, 12, 20), 11900, kBank, kErloese, 1900); // before the period
        addBuchung(day(2026, 1, 10), 11900, kBank, kErloese, 1900);
        addBuchung(day(2026, 1, 15), 10700, kKasse, kErloese, 700);
        addBuchung(day(2026, 2, 1), 5950, kKasse, kBuero, 1900);
        addBuchung(day(2026, 2, 2), 11900, kBank, kKfz, 1900);     // 30 % private
        addBuchung(day(2026, 3, 1), 20000, kBank, kKasse);         // transfer
        addBuchung(day(2026, 3, 5), 5000, kBank, kMwstSoloLink);   // input VAT alone
        addBuchung(day(2026, 3, 10), 30000, kBank, kPrivat);       // private withdrawal
        addBuchung(day(2027, 1, 5), 100000, kBank, kErloese, 1900); // after the end
        const qint64 gone = addBuchung(day(2026, 3, 11), 99900, kBank, kErloese, 1900);
        journal().deleteBuchung(gone, true);
    }
    static const KontoStruct &konto(qint32 link) { return konten().konto(konten().findKontoIdx(link)); }
    static const KontengruppeStruct &gruppe(qint32 link)
    {
        return gruppen().gruppe(gruppen().kontengruppeIdxForLink(link, -1));
    }
};

} // namespace

TEST_F(BalancesTest, MoneyAccountsAndGroups)
{
    recalcKonten(true);
    const struct {
        qint32 link;
        Amount stand;
        Amount summe;
    } expected[] = {
        {kKasse, 10000 + 10700 - 5950 + 20000, 10700 - 5950 + 20000},
        {kBank, 100000 + 11900 + 11900 - 11900 - 20000 - 5000 - 30000, 11900 - 11900 - 20000 - 5000 - 30000},
        {kPrivat, 30000, 30000},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.link);
        EXPECT_EQ(konto(e.link).stand(), e.stand);
        EXPECT_EQ(konto(e.link).summe(), e.summe);
    }
    // Every booking carries its money account's running balance.
    EXPECT_EQ(journal().buch(1).saldo(), 100000 + 11900 + 11900);
    const KontengruppeStruct &geld = gruppe(kGeldGruppe);
    EXPECT_EQ(geld.summe(), 34750 + 56900 + 30000);
    EXPECT_EQ(geld.geld_members(), 3);
    EXPECT_EQ(geld.summe_aktiva(), 34750 + 56900); // private money is no asset
    EXPECT_EQ(geld.summe_passiva(), 0);
    EXPECT_TRUE(journal().balanceValid);
}

TEST_F(BalancesTest, ProfitAndVatFigures)
{
    recalcKonten(true);
    const ProfitResults &r = gruppen().results;
    const struct {
        int slot;
        Amount value;
    } expected[] = {
        {ProfitResults::kNetto0 + 1, 10000},  // 107,00 at 7 %
        {ProfitResults::kNetto0 + 2, 10000},  // 119,00 at 19 %
        {ProfitResults::kMwst0 + 1, 700},
        {ProfitResults::kMwst0 + 2, 1900},
        {ProfitResults::kUmsatzBrutto, 22600},
        {ProfitResults::kAufwandNetto, 5000 + 7000},           // office, 70 % of the car
        {ProfitResults::kVorsteuer, 950 + 1330 + 5000},        // the VAT-only booking in full
        {ProfitResults::kAufwandBrutto, 5950 + 8330 + 5000},
        {ProfitResults::kAktiva, 34750 + 56900},
        {ProfitResults::kPassiva, 0},
        {ProfitResults::kSollSum, 5000 + 7000 + 5000}, // with the VAT-only account, in no group
        {ProfitResults::kHabenSum, 20000},
        {ProfitResults::kSollSumPrivat, 3000},
        {ProfitResults::kHabenSumPrivat, 0},
    };
    for (const auto &e : expected)
        EXPECT_EQ(r.slot[size_t(e.slot)], e.value) << "slot " << e.slot;
    EXPECT_EQ(r.gewinn(), 22600 - 19280);
    EXPECT_EQ(r.zahllast(), 2600 - 7280);
    EXPECT_TRUE(r.vatComplete());

    // The counter accounts' own figures take the whole amount, net.
    EXPECT_EQ(konto(kErloese).summe(), 20000);
    EXPECT_EQ(konto(kErloese).umst_betrag(), 2600);
    EXPECT_EQ(konto(kKfz).summe(), 10000);
    EXPECT_EQ(konto(kMwstSoloLink).umst_betrag(), 5000);
    const KontengruppeStruct &kosten = gruppe(kKostenGruppe);
    EXPECT_EQ(kosten.soll_sum(), 12000);
    EXPECT_EQ(kosten.soll_sum_privat(), 3000);
    EXPECT_EQ(kosten.gegen_geschaeft_members(), 2);
    EXPECT_EQ(kosten.gegen_privat_members(), 1);

    // Gross sums on request; the firm's figures stay.
    setPrefBool(QStringLiteral("ShowKontoBrutto"), true);
    recalcKonten(true);
    EXPECT_EQ(konto(kErloese).summe(), 22600);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 2], 10000);
}

// A revenue rate missing from the VAT table no longer ends the pass
// unnoticed: the other bookings still count, the figures say they are
// incomplete, and the message window says so once, not at every
// recalculation nor after a change of period (no box comes up).
TEST_F(BalancesTest, AnUnknownRevenueRateMarksTheVatFiguresIncomplete)
{
    QStringList messages;
    setMessageSink([&messages](const QString &text, MessageColor) { messages << text; });
    addBuchung(day(2026, 1, 2), 11600, kBank, kErloese, 1600, 77); // 16 %, not in the table
    TestPrompter boxes;
    recalcKonten(true);
    recalcKonten(true);
    const ProfitResults &r = gruppen().results;
    EXPECT_FALSE(r.vatComplete());
    EXPECT_EQ(r.unknownRateCount, 1);
    EXPECT_EQ(r.unknownRateBrutto, 11600);
    EXPECT_EQ(r.slot[ProfitResults::kUmsatzBrutto], 22600 + 11600);
    // The bookings behind it still count.
    EXPECT_EQ(r.slot[ProfitResults::kNetto0 + 1], 10000);
    EXPECT_EQ(r.slot[ProfitResults::kVorsteuer], 7280);
    EXPECT_TRUE(r.vatWarning().contains(QStringLiteral("#77 mit 16 %")));
    EXPECT_TRUE(r.vatWarning().contains(QStringLiteral("unvollständig")));
    EXPECT_EQ(messages.filter(QStringLiteral("unbekanntem Mwst-Satz")).size(), 1);
    // A period without it and back again: complete there, and no second
    // message when the same booking is missing again.
    setPrefLong(QStringLiteral("TimeStart"), day(2026, 1, 3));
    recalcKonten(true);
    EXPECT_TRUE(gruppen().results.vatComplete());
    setPrefLong(QStringLiteral("TimeStart"), day(2026, 1, 1));
    recalcKonten(true);
    EXPECT_FALSE(gruppen().results.vatComplete());
    EXPECT_EQ(messages.filter(QStringLiteral("unbekanntem Mwst-Satz")).size(), 1);
    EXPECT_EQ(boxes.pendingSteps(), 0);
    setMessageSink({});

    journal().buch(journal().count() - 1).setUmst(1900);
    recalcKonten(true);
    EXPECT_TRUE(gruppen().results.vatComplete());
    EXPECT_TRUE(gruppen().results.vatWarning().isEmpty());
}

// The private share is taken once of an account's sum, by the figures as
// by the groups: three bookings of 10,01 at 19 % with 30 % private are
// 25,23 net, of it 70 % = 17,66 business (per booking it would be 17,67).
TEST_F(BalancesTest, ThePrivateShareIsOneRuleForFiguresAndGroups)
{
    recalcKonten(true);
    const Amount netBefore = gruppen().results.slot[ProfitResults::kAufwandNetto];
    const Amount groupBefore = gruppe(kKostenGruppe).soll_sum();
    for (int d = 1; d <= 3; ++d)
        addBuchung(day(2026, 4, d), 1001, kBank, kKfz, 1900);
    recalcKonten(true);
    // The car's sum 100,00 + 25,23 net: 70 % of 125,23 = 87,661.
    EXPECT_EQ(gruppe(kKostenGruppe).soll_sum() - groupBefore, 8766 - 7000);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kAufwandNetto] - netBefore, 8766 - 7000);
    // The firm's total is the group's and the VAT-only account's (in no group).
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kSollSum], gruppe(kKostenGruppe).soll_sum() + 5000);
}

// A year's figures are its own: over random journals, bookings added on
// other years (before the period and after it) change none of the
// period's revenue, expense and VAT figures, group sums or account sums.
TEST_F(BalancesTest, AYearsFiguresIgnoreOtherYears)
{
    const qint32 geld[] = {kKasse, kBank, kPrivat};
    const qint32 gegen[] = {kErloese, kBuero, kKfz, kMwstSoloLink, kKasse, kBank};
    const qint16 rates[] = {0, 700, 1900};
    const auto figures = [] {
        recalcKonten(true);
        QList<Amount> out;
        const ProfitResults &r = gruppen().results;
        for (int slot = 0; slot < ProfitResults::kCount; ++slot)
            if (slot != ProfitResults::kAktiva && slot != ProfitResults::kPassiva) // balances, not period figures
                out << r.slot[size_t(slot)];
        for (qint32 link : {qint32(kErloese), qint32(kBuero), qint32(kKfz), qint32(kMwstSoloLink)})
            out << konto(link).summe() << konto(link).umst_betrag();
        for (qint32 link : {kKasse, kBank, kPrivat})
            out << konto(link).summe();
        for (qint32 link : {kErloesGruppe, kKostenGruppe})
            out << gruppe(link).haben_sum() << gruppe(link).soll_sum() << gruppe(link).haben_sum_privat()
                << gruppe(link).soll_sum_privat();
        return out;
    };
    for (quint32 seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const auto add = [&](int year) {
            const DayNumber date = day(year, 1, 1) + DayNumber(random.bounded(365));
            addBuchung(date, random.bounded(1, 200000), geld[random.bounded(3)], gegen[random.bounded(6)],
                       rates[random.bounded(3)]);
        };
        for (int k = 0; k < 30; ++k)
            add(2026);
        const QList<Amount> before = figures();
        for (int k = 0; k < 30; ++k)
            add(random.bounded(2) == 0 ? 2025 : 2027);
        EXPECT_EQ(figures(), before);
        while (journal().count() > 0)
            journal().deleteBuchung(0, false);
    }
}

// Bookings in the second currency count converted into the display
// currency; a booking without money-account movement changes no balance.
TEST_F(BalancesTest, SecondCurrencyAndBookingsWithoutMoneyAccount)
{
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    journal().buch(addBuchung(day(2026, 4, 1), 23800, kKasse, kErloese, 1900)).setEuro(false);
    journal().buch(addBuchung(day(2026, 4, 2), 5000, kKasse, kBuero, 1900)).setNoGeldKto(true);
    recalcKonten(true);
    EXPECT_EQ(konto(kKasse).stand(), 34750 + 11900);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 2], 10000 + 10000);
}

// Household bookings: half of each goes to the first household account up
// to the change day, to the second after it (negated for income); the
// display halves them while "Brutto Haushalt" is on.
TEST_F(BalancesTest, HouseholdBookingsAreSplit)
{
    setPrefBool(QStringLiteral("HaushaltBuchungen"), true);
    setPrefLong(QStringLiteral("HaushaltKonto1"), kKasse);
    setPrefLong(QStringLiteral("HaushaltKonto2"), kPrivat);
    setPrefLong(QStringLiteral("HaushaltWechselTag"), day(2026, 6, 30));
    const qint64 before = addBuchung(day(2026, 5, 1), 10000, kBank, kBuero, 1900);
    journal().buch(before).setHaushalt(true);
    journal().buch(addBuchung(day(2026, 7, 1), 20000, kBank, kErloese, 1900)).setHaushalt(true);
    recalcKonten(true);
    EXPECT_EQ(konto(kKasse).stand(), 34750 + 5000);
    EXPECT_EQ(konto(kPrivat).stand(), 30000 - 10000);
    EXPECT_EQ(konto(kBank).stand(), 56900 - 10000 + 20000);

    EXPECT_EQ(journal().buchBruttoDisp(journal().buch(before)), 10000);
    konten().bruttoHaushalt = true;
    EXPECT_EQ(journal().buchBruttoDisp(journal().buch(before)), 5000);
}
