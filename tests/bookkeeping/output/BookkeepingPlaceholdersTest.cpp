// The booking, account, account-group, totals and depreciation
// placeholders over a small journal, with the figures the statements show.
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/output/BookkeepingProviders.h"
#include "core/record/AttrText.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/VarOptions.h"
#include "tests/output/engine/ProviderShadows.h"
#include "tests/bookkeeping/BookkeepingFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

// These values are the links that bookings and accounts use to refer to one another. They are not
// array positions, so the tests turn them into indexes with findKontoIdx before setting a context.
enum : qint32 { kBank = 2, kErloese = 20, kKfz = 22 };
enum : qint32 { kGeldGruppe = 100, kKostenGruppe = 5 };

// The figures of this fixture depend on each other: one sale, one car expense with a private share
// and one VAT-only booking, each on the bank account. Changing an amount, rate or percentage here
// shifts the expected texts in several tests.
class BookkeepingPlaceholdersTest : public BookkeepingTest {
protected:
    BookkeepingPlaceholdersTest()
    {
        installBookkeepingProviders();
        g.master = false;
        g.formZoom = 1.0;
        setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
        addGruppe(kGeldGruppe, true);
        // The group's number is set apart from its link. Both happen to be 5 here, and the number
        // is what GGRUPPENR prints as 05.
        gruppen().gruppe(addGruppe(kKostenGruppe, false)).setNr(5);
        // Index 1 relies on the money group having been added first.
        setDicStr(gruppen().gruppeDic(1), QStringLiteral("Name"), QStringLiteral("Fahrzeugkosten"));
        addKonto(kBank, kKontoGeld, 0, kGeldGruppe, QStringLiteral("Bank"), 100000);
        addKonto(kErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse 19 %"));
        const qint64 kfz = addKonto(kKfz, 0, 2, kKostenGruppe, QStringLiteral("Kfz-Kosten"));
        // Percentages are held in hundredths, so 3000 is 30 % private and leaves 70 % business.
        // The VAT rate 1900 below is 19 % in the same way.
        konten().konto(kfz).setPriv_proz(3000);
        konten().konto(kfz).setDatev_nr(480);
        setDicStr(konten().kontoDic(kfz), QStringLiteral("Abk"), QStringLiteral("Kfz"));
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));
        sale = addBuchung(day(2026, 1, 10), 11900, kBank, kErloese, 1900, 1);
        setDicStr(journal().buchDic(sale), QStringLiteral("Name"), QStringLiteral("Rechnung 1001"));
        car = addBuchung(day(2026, 2, 2), 11900, kBank, kKfz, 1900, 2);
        // Booked at rate 0 on the VAT-only account, so the whole 5,00 counts as VAT rather than as
        // a net cost.
        addBuchung(day(2026, 3, 5), 500, kBank, kMwstSoloLink, 0, 3);
    }

    // Expands one row against the shared state o, so the result depends on the context indexes set
    // before the call. A placeholder that does not apply in that context comes back as its own
    // literal text, which several cases check.
    QString expand(const QString &row)
    {
        Dict a = Dict::make();
        a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
        a.insert(attrkey::size, Value(12.0));
        AttrString t;
        attrAppend(t, row, a);
        return expandText(o, t);
    }

    // Context set here lasts until it is changed, so the tests put an index back to -1 before they
    // move on to another kind of record.
    OutputState o;
    qint64 sale = -1, car = -1;
};

struct Case {
    QString row;
    QString text;
};

} // namespace

// Names are tested in table order as prefixes: an earlier name that a
// later one begins with would hide it.
TEST(BookkeepingPlaceholders, NoNameIsHiddenByAnEarlierPrefix)
{
    // This test runs without the fixture and must install the providers itself. The exact title
    // list below also requires that installing them again adds no second entries.
    installBookkeepingProviders();
    QStringList titles;
    test::expectNoHiddenNames();
    for (const ValueProvider &provider : valueProviders())
        titles << provider.title;
    // Asked after the general provider, in their fixed order.
    EXPECT_EQ(titles, (QStringList{"Allgemein", "Buchungen", "Konten", "Kontengruppen", "Gewinn", "AfA"}));
}

TEST_F(BookkeepingPlaceholdersTest, ProfitAndBalanceAsTheStatementsShowThem)
{
    recalcKonten(true);
    // Revenue 119,00 gross; expenses: the car 119,00 (70 % business: 83,30)
    // and 5,00 of VAT alone.
    const Case totals[] = {
        {"<PEIN_BRUTTO>", "119,00"},
        {"<PAUS_BRUTTO>", "88,30"},
        {"<PGEWINN>", "30,70"},
        {"<PEIN_NETTO0>", "0,00"},
        {"<PAUS_MWSTSOLO> <PAUS_MWSTREST> <PAUS_MWST>", "5,00 13,30 18,30"},
        {"<PUMST>", "0,70"},
        {"<PGES_AKTIVA> <PVERMOEGEN>", "995,00 995,00"},
        {"<PEIN_NETTOX>", "<PEIN_NETTOX>"}, // only in a VAT row
        {"<PEIN_MWSTX>", "<PEIN_MWSTX>"},
    };
    // The car's VAT is deductible at 70 %: 19,00 gives 13,30, and with the 5,00 of VAT alone
    // 18,30. The VAT payable is then 19,00 - 18,30 = 0,70, and the profit 119,00 - 88,30 = 30,70.
    for (const Case &c : totals)
        EXPECT_EQ(expand(c.row), c.text) << c.row.toStdString();
    // Slot 2 is the one holding the 19 % sale, whose 119,00 splits into 100,00 net and 19,00 VAT.
    o.context.vatSlot = 2;
    EXPECT_EQ(expand(QStringLiteral("<PEIN_NETTOX> <PEIN_MWSTX>")), QStringLiteral("100,00 19,00"));
    o.context.vatSlot = -1;

    // 1.000,00 opening balance + 119,00 sale - 119,00 car - 5,00 VAT = 995,00.
    o.context.account = konten().findKontoIdx(kBank);
    EXPECT_EQ(expand(QStringLiteral("<GNAME>: <GANFANG> → <GSTAND>")), QStringLiteral("Bank: 1.000,00 → 995,00"));
    o.context.account = konten().findKontoIdx(kKfz);
    const Case account[] = {
        {"<GKTONR> <GDATEV,,0>", "0480 0480"},
        {"<GABK> <GNAME> <GGRUPPENR>", "Kfz Kfz-Kosten 05"},
        {"<GSUMME> <GPRIV_SUMME>", "70,00 30,00"},
        {"<GPROZ> <GPRIV_PROZ>", "70 30"},
        {"<GNETTO> <GBRUTTO> <GUMST>", "70,00 89,00 13,30"},
        {"<GUMSTSATZ>", "19"},
        {"<GPRIV_GELD>x", "x"},
    };
    // The car's 100,00 net splits into 70,00 business and 30,00 private. Account number 480 is
    // padded to four digits, and GPRIV_GELD expands to nothing on this counter account instead of
    // staying as literal text.
    for (const Case &c : account)
        EXPECT_EQ(expand(c.row), c.text) << c.row.toStdString();
    // The VAT-only account belongs to no group.
    o.context.account = konten().findKontoIdx(kMwstSoloLink);
    EXPECT_EQ(expand(QStringLiteral("<GGRUPPENR>")), QStringLiteral("00"));

    o.context.account = -1;
    o.context.accountGroup = gruppen().kontengruppeIdxForLink(kKostenGruppe, -1);
    // The car account is the group's sole member, so the group sums equal that account's own
    // split.
    EXPECT_EQ(expand(QStringLiteral("<GGRUPPENAME>: <GSOLL> + <GPRIV_SOLL>")),
              QStringLiteral("Fahrzeugkosten: 70,00 + 30,00"));
    o.context.accountGroup = gruppen().kontengruppeIdxForLink(kGeldGruppe, -1);
    EXPECT_EQ(expand(QStringLiteral("<GGELDGRUPPESUM> <GAKTIVA> <GPASSIVA>")), QStringLiteral("995,00 995,00 0,00"));
}

TEST_F(BookkeepingPlaceholdersTest, BookingsAndRules)
{
    o.context.booking = sale;
    // The balance stays empty until recalcKonten has run, so this check must come before that
    // call.
    EXPECT_EQ(expand(QStringLiteral("<BSALDO>|")), QStringLiteral("|")); // balances not yet current
    recalcKonten(true);
    const Case cases[] = {
        {"<BNR> <BDATUM> <BTEXT>", "1 10.01.26 Rechnung 1001"},
        {"<BBRUTTO> <BBRUTTO-> <BNETTO> <BNETTO-> <BMWST>", "119,00 -119,00 100,00 -100,00 19,00"},
        {"<BGELDNR> <BGELD> / <BGEGENNR> <BGEGEN>", "2 Bank / 20 Erlöse 19 %"},
        {"<BSATZ> <BSALDO>", "19 1.119,00"},
        {"<BHAUSHALT> <BERINNERUNG>|", "0 |"},
        {"<BINTERVAL>", "<BINTERVAL>"}, // only rules have one
    };
    // BSALDO is the bank balance after the sale: 1.000,00 + 119,00 = 1.119,00.
    for (const Case &c : cases)
        EXPECT_EQ(expand(c.row), c.text) << c.row.toStdString();

    // A rule: the same record type in the rules table, without number and balance.
    const qint64 rule = journal().newBuchung(&journal().buch(car), Dict(), true, BuchTable::Regeln);
    // Interval 4 is the yearly one, printed as 1J.
    journal().buch(rule, BuchTable::Regeln).setInterval(4);
    setDicStr(journal().buchDic(rule, BuchTable::Regeln), QStringLiteral("Name"), QStringLiteral("Leasing"));
    o.context.booking = -1;
    o.context.bookingRule = rule;
    // The counter account comes from the copied car booking and prints its short name Kfz. The
    // revenue account above was given none and prints its full name.
    EXPECT_EQ(expand(QStringLiteral("<BTEXT> <BINTERVAL> <BGEGEN>")), QStringLiteral("Leasing 1J Kfz"));
    EXPECT_EQ(expand(QStringLiteral("<BNR>")), QStringLiteral("<BNR>"));
}

TEST_F(BookkeepingPlaceholdersTest, FixedAssets)
{
    ClBuchung &file = journal();
    StoreDesc &w = file.slotDesc(kAssetsSlot);
    ASSERT_GE(growStore(&w, 1), 0);
    // The asset record is built by hand: the store is grown and its count raised before entry 0 is
    // fetched and reset to defaults.
    w.count = 1;
    AfaStruct &a = ClAfa::adr4c()->afa(0);
    a = AfaStruct{};
    a.setKaufdatum(day(2026, 4, 1));
    a.setNettopreis(200000);
    a.setMwst(1900);
    a.setJahre(3);
    // Dictionary index 0 must match the position of the dictionary appended below, so this relies
    // on the data list being empty beforehand.
    a.setADicIdx(0);
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Laptop"));
    ClAfa::adr4c()->data().append(Value(d));
    o.context.asset = 0;
    // The VAT is derived from price and rate: 19 % of 2.000,00 is 380,00.
    EXPECT_EQ(expand(QStringLiteral("<AF_BEZEICH> <AF_DATUM> <AF_NETTO> <AF_MWST> <AF_JAHRE>")),
              QStringLiteral("Laptop 01.04.26 2.000,00 380,00 3"));
    o.context.asset = -1;
    EXPECT_EQ(expand(QStringLiteral("<AF_JAHRE>")), QStringLiteral("<AF_JAHRE>"));
}
