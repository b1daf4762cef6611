// The bicycle-trade list's work without its window: the four filters with
// the done switch, the due test at its edges, the member gesture, the
// supplier payment that counts each booking once, the next settlement
// number per year, and the turnover and spreadsheet export texts.

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoExports.h"
#include "modules/pexo/PexoListActions.h"
#include "modules/pexo/PexoStatement.h"
#include "tests/contacts/PersonFixture.h"

#include <QDate>

using namespace orv;
using namespace orv::test;

namespace {

class PexoListTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        g.date = 44000;
        ClPexo::adr4c()->setUp();
    }
    static ClPexo &store() { return *ClPexo::adr4c(); }
    // Adds a booking with only its member and supplier numbers set and returns its row. Tests set
    // the amounts, dates and flags they need themselves. Rows count up from 0 in the order of the
    // calls, and the lists expected below rely on that order.
    static qint64 add(const char *kundNr, const char *liefNr = "80003")
    {
        const qint64 i = store().newPexoRecord();
        setDicStr(store().pexoDic(i), QStringLiteral("PexoKundNr"), QString::fromLatin1(kundNr));
        setDicStr(store().pexoDic(i), QStringLiteral("PexoLiefNr"), QString::fromLatin1(liefNr));
        return i;
    }
    // calcPexoRows returns the number of matching bookings and leaves their rows in disp() of the
    // first records. With bookings 0 and 2 matching, rec(0).disp() is 0 and rec(1).disp() is 2, so
    // disp() of record r says nothing about booking r itself.
    static QList<qint64> shown(const PexoListQuery &q)
    {
        QList<qint64> rows;
        for (qint64 r = 0, n = calcPexoRows(store(), q); r < n; ++r)
            rows << store().rec(r).disp();
        return rows;
    }
};

} // namespace

TEST_F(PexoListTest, FiltersAndTheDoneSwitch)
{
    const qint64 open = add("1234"), done = add("1234"), zelm = add("77", "81400");
    // A booking counts as done here with both flags set, paid by the member and paid to the
    // supplier.
    for (const quint16 f : {kPexoKundeBezahlt, kPexoLiefBezahlt})
        store().rec(done).setFlag(f, true);
    setDicBool(store().pexoDic(done), QStringLiteral("Changed"), true);
    setDicStr(store().pexoDic(zelm), QStringLiteral("PexoZelm"), QStringLiteral("Z-1"));
    store().pexoSelKundNr = QStringLiteral("1234");
    struct Case {
        qint64 filter;
        bool showDone;
        QList<qint64> rows;
    };
    // The switch brings done bookings into the All and Current filters. The Changed filter lists
    // its booking even with the switch off, although that booking is done. Current depends on the
    // number selected in the store just above.
    const Case cases[] = {
        {kPexoFilterAll, false, {open, zelm}}, {kPexoFilterAll, true, {open, done, zelm}},
        {kPexoFilterCurrent, false, {open}},   {kPexoFilterCurrent, true, {open, done}},
        {kPexoFilterZelm, false, {zelm}},      {kPexoFilterChanged, false, {done}},
    };
    for (const Case &c : cases) {
        // The switch is part of the store, not of the query, so it outlives the loop: the last
        // case leaves it false for the queries that follow.
        store().showErledigte = c.showDone;
        PexoListQuery q;
        q.filter = c.filter;
        EXPECT_EQ(shown(q), c.rows) << c.filter << " " << c.showDone;
    }
    // The supplier's number selects in filter 1 as well; the search looks at the texts and numbers.
    store().pexoSelKundNr = QStringLiteral("81400");
    PexoListQuery q;
    q.filter = kPexoFilterCurrent;
    EXPECT_EQ(shown(q), QList<qint64>{zelm});
    store().rec(open).setRech_nr(555);
    // Clears the filter of the query before, which would otherwise still narrow the search to the
    // selected number. The number is given twice, as text and as a value, because settlement
    // numbers are stored as numbers.
    q = {};
    q.search = QStringLiteral("555");
    q.searchNumber = 555;
    EXPECT_EQ(shown(q), QList<qint64>{open});
    EXPECT_EQ(dicLong(store().pexoDic(zelm), QStringLiteral("StructIdx")), zelm);
}

TEST_F(PexoListTest, DueTestAtItsEdges)
{
    struct Case {
        DayNumber valuta;
        DayNumber rech;
        bool due;
    };
    // A value date counts as due up to 4 days ahead, so 44004 is due and 44005 is not. With a
    // value date of 0 the invoice date decides, up to 9 days ahead: 44009 is due, 44010 is not.
    const Case cases[] = {{DayNumber(g.date + 4), 0, true},
                          {DayNumber(g.date + 5), 0, false},
                          {0, DayNumber(g.date + 9), true},
                          {0, DayNumber(g.date + 10), false}};
    for (const Case &c : cases) {
        PexoStruct r{};
        r.setValuta_date(c.valuta);
        r.setRech_date(c.rech);
        EXPECT_EQ(pexoFaellig(r, true), c.due) << c.valuta << " " << c.rech;
        // With false as second argument the dates do not matter: even the two cases that are not
        // due yet pass.
        EXPECT_TRUE(pexoFaellig(r, false));
        // Has to come last, since the flag stays set on r and overrides both date rules.
        r.setFlag(kPexoKundeBezahlt, true);
        EXPECT_FALSE(pexoFaellig(r, true)) << "a paid booking is never due";
    }
}

TEST_F(PexoListTest, MemberGestureAndSupplierPayment)
{
    // The supplier's contact must exist for the payment below, which adds to its Gewinn and
    // LastBuy. It is the only contact the test adds, and it is read back as entry 0.
    person(0x0100'0001, QStringLiteral("80003"), QStringLiteral("Velowerk"));
    const qint64 a = add("1234"), settled = add("1234"), other = add("999"), paid = add("1234");
    // A settlement number other than 0 takes the booking out of the open ones, just as the paid
    // flag does for the next.
    store().rec(settled).setRech_nr(7);
    store().rec(paid).setFlag(kPexoKundeBezahlt, true);
    // Marked beforehand to show that selecting a member also removes the marks of other members'
    // bookings, and does not merely add its own.
    store().rec(other).setMark(true);
    markOpenOfMember(store(), QStringLiteral("1234"));
    EXPECT_EQ(store().pexoSelKundNr, QStringLiteral("1234"));
    EXPECT_TRUE(store().rec(a).mark());
    EXPECT_FALSE(store().rec(settled).mark());
    EXPECT_FALSE(store().rec(other).mark());
    EXPECT_FALSE(store().rec(paid).mark());

    store().rec(a).setBrutto(10000);
    store().rec(a).setSkonto(300);
    store().rec(a).setRech_date(43990);
    store().rec(settled).setBrutto(5000);
    store().rec(settled).setFlag(kPexoLiefBezahlt, true);
    // Booking a adds 10000 less 3 % discount, 10000 - 300 = 9700. The settled one already has its
    // supplier flag, so its 5000 must not be added a second time; otherwise Gewinn would be 14700.
    setLieferantBezahlt(store(), {a, settled}, DayNumber(44001));
    const Dict supplier = ClPerson::adr4c()->data().at(0).toDict();
    EXPECT_EQ(dicLongLong(supplier, QStringLiteral("Gewinn")), 9700) << "only the booking not paid before";
    // The invoice date of the booking, not the payment date 44001.
    EXPECT_EQ(dicLong(supplier, QStringLiteral("LastBuy")), 43990);
    EXPECT_TRUE(store().rec(a).lief_bezahlt());
    // Without a date the payment is taken back: the flag is cleared and the date's key is removed
    // from the dictionary, not set to 0.
    setLieferantBezahlt(store(), {a}, std::nullopt);
    EXPECT_FALSE(store().rec(a).lief_bezahlt());
    EXPECT_FALSE(dicHas(store().pexoDic(a), QStringLiteral("PexoLiefBezahltDate")));

    setDtausDatumKundeGezahlt(store(), {a, paid}, 44002);
    EXPECT_TRUE(store().rec(a).dtaus());
    EXPECT_EQ(store().rec(a).dtaus_date(), 44002);
    EXPECT_FALSE(store().rec(paid).dtaus()) << "only open bookings";
}

TEST_F(PexoListTest, NextSettlementNumberPerYear)
{
    // Takes year, month, day, in the order of QDate.
    const auto dayOf = [](int y, int m, int d) { return DayNumber(QDate(1904, 1, 1).daysTo(QDate(y, m, d))); };
    const qint64 a = add("1"), b = add("1"), c = add("1");
    // The last day of one year and the first of the next: the invoice date decides which year a
    // number belongs to, so 90 must not affect 2025.
    store().rec(a).setRech_date(dayOf(2024, 12, 31));
    store().rec(a).setRech_nr(90);
    store().rec(b).setRech_date(dayOf(2025, 1, 1));
    store().rec(b).setRech_nr(41);
    // Has no settlement number although it is the latest booking of 2025. The next number follows
    // the highest one of the year, 41, and not the last booking.
    store().rec(c).setRech_date(dayOf(2025, 6, 1));
    EXPECT_EQ(nextSettlementNumber(store(), dayOf(2025, 3, 1)), 42);
    EXPECT_EQ(nextSettlementNumber(store(), dayOf(2024, 3, 1)), 91);
    // A year without bookings starts at 1.
    EXPECT_EQ(nextSettlementNumber(store(), dayOf(2026, 3, 1)), 1);
}

TEST_F(PexoListTest, ExportTexts)
{
    person(0x0100'0002, QStringLiteral("100"), QStringLiteral("Radhaus Müller"), {},
           {{"PLZ", Value(QStringLiteral("12345"))}, {"Ort", Value(QStringLiteral("Velostadt"))}});
    person(0x0100'0003, QStringLiteral("200"), QStringLiteral("Ohne Nummer"));
    // Bookings a and b are summed for member 100. c has no number at the supplier, and outside
    // gets a date after the period; counting it would add another 100,00 to the turnover.
    const qint64 a = add("100"), b = add("100"), c = add("200"), outside = add("100");
    for (const qint64 i : {a, b, c, outside}) {
        store().rec(i).setRech_date(44000);
        store().rec(i).setMwst(1900);
        store().rec(i).setBrutto(11900);
    }
    store().rec(a).setHerst_kd_nr(4711);
    store().rec(b).setSkonto(300);
    store().rec(b).setHerst_kd_nr(4712);
    store().rec(outside).setRech_date(44100);
    // Booking a gives 119,00 / 1,19 = 100,00 net. Booking b is first reduced by 3 % to 115,43,
    // which gives 97,00, together 197,00. The member's line shows 4712, the number of the later
    // booking, not 4711.
    const QString umsatz = pexoUmsatzText(store(), QStringLiteral("80003"), 43990, 44010);
    EXPECT_EQ(umsatz, QStringLiteral("Kd-Nr.\tHerst-Kd-Nr\tName\tPLZ\tOrt\tUmsatz Netto\r\n"
                                     "100\t4712\tRadhaus Müller\t12345\tVelostadt\t197,00\r\n"))
        << "a member whose bookings have no number at the supplier is left out";

    store().rec(b).setFlag(kPexoKundeBezahlt, true);
    // Rows of this export are separated by a carriage return, unlike the CR LF of the turnover
    // text. Empty parts are skipped, so a separator at the end does not count as a third row.
    const QStringList excel = pexoExcelText(store(), {b}).split(u'\r', Qt::SkipEmptyParts);
    ASSERT_EQ(excel.size(), 2);
    // 19 tabs make 20 columns, the number the data row must have too; otherwise its values stand
    // under the wrong headings.
    EXPECT_EQ(excel.at(0).count(u'\t'), 19);
    const QStringList fields = excel.at(1).split(u'\t');
    ASSERT_EQ(fields.size(), 20);
    EXPECT_EQ(fields.at(0), QStringLiteral("100"));
    EXPECT_EQ(fields.at(1), QStringLiteral("X"));
    EXPECT_EQ(fields.at(3), QStringLiteral("Radhaus Müller"));
    // The gross amount after discount: 119,00 less 3 % (3,57) is 115,43.
    EXPECT_EQ(fields.at(4), QStringLiteral("115,43"));
    EXPECT_EQ(fields.at(5), QStringLiteral("3"));
    EXPECT_EQ(fields.at(16), QStringLiteral("12345"));

    // A booking in the second currency shows its amount in the firm's main currency.
    setPrefDouble(QStringLiteral("EuroFaktor"), 1.5);
    // firmState is global and outlasts the test, so its value is put back at the end. The check in
    // between is an EXPECT, which lets the test run on to that line when it fails.
    const auto euroBefore = firmState.euroIsMain;
    firmState.euroIsMain = 1;
    store().rec(c).setFlag(kPexoEuro, false);
    // 15000 divided by the factor 1,5 is 10000, shown as 100,00.
    store().rec(c).setBrutto(15000);
    EXPECT_EQ(pexoExcelText(store(), {c}).split(u'\r', Qt::SkipEmptyParts).at(1).split(u'\t').at(4),
              QStringLiteral("100,00"));
    firmState.euroIsMain = euroBefore;
}
