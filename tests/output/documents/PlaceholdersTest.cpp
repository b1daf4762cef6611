// The contact, article and document placeholders.
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/VarOptions.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/output/engine/ProviderShadows.h"

using namespace orv;
using orv::test::DocumentOutputTest;
namespace {

// Checks the text that placeholders such as "<KNAME1>" or "<FBRUTTO>" turn into when a document
// row is expanded. A test usually adds a format, puts contacts, lines and articles into the
// fixture as Dict records, and then has expandFor or build turn the format text into printed text.
// Amounts are whole cents, while quantities and percentages are hundredths, so 10000 prints as
// 100,00 and a quantity of 250 as 2,5. Tests that need an article of their own run build first,
// then set o.context.article and call expandText directly. Dates go through day, which takes year,
// month and day and hands them on in the reverse order.
DayNumber day(int year, int month, int d) { return dayNumberOfDate(dateOfDayMonthYear(d, month, year)); }

// A format row and the exact text it must expand to, blanks included. The row is also printed when
// a comparison fails, so it identifies the case.
struct Case {
    QString row;
    QString text;
};

} // namespace

// Names are tested in table order as prefixes: an earlier name that a
// later one begins with would hide it.
TEST(DocumentPlaceholders, NoNameIsHiddenByAnEarlierPrefix)
{
    // The providers have to be installed first, because the check below looks at the names they
    // bring with them.
    installDocumentProviders();
    test::expectNoHiddenNames();
}

// Fills only some fields of a contact with two address entries, so that filled values, fallbacks
// and empty values show up side by side. A field without a value, such as "<KTEL>", prints as
// nothing and is not left standing as a placeholder.
TEST_F(DocumentOutputTest, ContactValuesAndTheirFallbacks)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    // The stored name puts the surname before "<" and the given name after it. "<KNAME1>" turns
    // this into "Anna Meier", "<KNACHNAME>" and "<KVORNAME>" take one side each, and
    // "<KNAME1_ORG>" prints the stored form unchanged.
    const Dict p = addPerson(5, QStringLiteral("Meier<Anna"));
    const Array adr = dicArray(p, QStringLiteral("PersAdrArray"));
    // Both are handles into the contact's own array, so the values set below reach the stored
    // contact without being written back.
    const Dict billing = adr.at(0).toDict(), delivery = adr.at(1).toDict();
    setDicStr(billing, QStringLiteral("Strasse"), QStringLiteral("Ringweg 3"));
    setDicStr(billing, QStringLiteral("Titel"), QStringLiteral("Frau"));
    // Street and house number share one field. The cases expect it to be split into "Hauptstraße"
    // and "12a", so the letter stays with the number.
    setDicStr(delivery, QStringLiteral("Strasse"), QStringLiteral("Hauptstraße 12a"));
    setDicStr(delivery, QStringLiteral("Ort"), QStringLiteral("Kiel"));
    setDicStr(p, QStringLiteral("Nr"), QStringLiteral("K-17"));
    const qint64 doc = addDoc(kRechnung);
    store().fakt(doc).setFPersLink(5);
    // The document picks its billing and delivery entries by link, not by position: 51 has to lead
    // to entry 0 and 52 to entry 1 for the expected streets to appear.
    setDicLong(store().faktDic(doc), QStringLiteral("FaktRechAdrLink"), 51);
    setDicLong(store().faktDic(doc), QStringLiteral("FaktLieferIdx"), 52);
    const Case cases[] = {
        {"<KNAME1>", "Anna Meier"},
        {"<KNACHNAME>/<KVORNAME>", "Meier/Anna"},
        {"<KNAME1_ORG>", "Meier<Anna"},
        {"<KNAME2//>", "//"},
        {"<KANREDE2><KNAME1>", "Frau Anna Meier"},
        {"<KNUMMER>", "K-17"},
        {"<KLIEFERHAUSNR>", "12a"},
        {"<KLIEFERSTRASSEOHNENR>", "Hauptstraße"},
        {"<KLIEFERNAME>", "Anna Meier"}, // no name in the delivery entry: the billing name
        {"<KLIEFERORT>", " Kiel"},
        {"<KSTRASSE>", "Ringweg 3"},
        {"<KTEL>", ""},
        {"<KGEBURT,,1>x", "x"},
        {"<KNOMWST>", "Nein"},
        // No salutation of its own: a letter or reminder still opens with one.
        {"<KTXTANR>", "Sehr geehrte Damen und Herren,"},
    };
    // Goes through expandFor for each row anew, so no case depends on the one before it.
    for (const Case &c : cases)
        EXPECT_EQ(expandFor(doc, c.row), c.text) << c.row.toStdString();
}

// "Erzeugen" in the contact editor: the salutation of an address entry
// with its placeholders filled, as the program's start-up wires it.
TEST_F(DocumentOutputTest, SalutationOfAContactEntry)
{
    const Dict p = addPerson(5, QStringLiteral("Meier<Anna"));
    ClPerson &persons = *ClPerson::adr4c();
    // The hook is how createAnredeText reaches the placeholder expansion, so it is set before the
    // first call below.
    persons.hooks.expandText = expandPersonText;
    // The template is found by its name: "Frau" here is the same string that is passed to
    // createAnredeText further down.
    const Dict frau = Dict::make();
    setDicStr(frau, QStringLiteral("Name"), QStringLiteral("Frau"));
    setDicStr(frau, QStringLiteral("Text"), QStringLiteral("Sehr geehrte Frau <KNACHNAME>,"));
    persons.anredeArray().append(Value(frau));
    // Entry 1 gets a name of its own, and its salutation must use Schulz. Entry 0 has none set
    // here and must come out with Meier, the name the contact was added with.
    setDicStr(persAdrEntry(p, 1), QStringLiteral("Name1"), QStringLiteral("Schulz<Eva"));
    persons.createAnredeText(p, 1, QStringLiteral("Frau"));
    EXPECT_EQ(dicString(persAdrEntry(p, 1), QStringLiteral("Anrede")), QStringLiteral("Sehr geehrte Frau Schulz,"));
    persons.createAnredeText(p, 0, QStringLiteral("Frau"));
    EXPECT_EQ(dicString(persAdrEntry(p, 0), QStringLiteral("Anrede")), QStringLiteral("Sehr geehrte Frau Meier,"));
    // A document's salutation is the entry's own where it has one.
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    // The document sets no address link, and the text expected from it is the one stored in entry
    // 0, not the Schulz text of entry 1. It relies on createAnredeText having filled that entry
    // above.
    const qint64 doc = addDoc(kErinnerung);
    store().fakt(doc).setFPersLink(5);
    EXPECT_EQ(expandFor(doc, QStringLiteral("<KTXTANR>")), QStringLiteral("Sehr geehrte Frau Meier,"));
}

// Derives several values from one invoice: a single line of 100,00, a payment of 10,00, and
// payment terms of 14 days with 2 % discount. The document is given no numbers, which is why
// "<FNR>" and "<FRECHNR>" print "***".
TEST_F(DocumentOutputTest, DocumentValues)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    const Dict zahlart = Dict::make();
    // Link 3 is what setFZahlartLink(3) refers to below; the due date and the discount come from
    // this entry.
    setDicLong(zahlart, QStringLiteral("Link"), 3);
    setDicLong(zahlart, QStringLiteral("Zahlfrist"), 14);
    // 200 hundredths are 2 %. Of 100,00 that is 2,00 for "<FSKONTODIFF>", and 100,00 less the
    // payment of 10,00 and the discount of 2,00 gives 88,00 for "<FSKONTOSUM>".
    setDicLong(zahlart, QStringLiteral("SkontoProz"), 200);
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(zahlart));
    const qint64 doc = addDoc(kRechnung);
    FaktStruct &r = store().fakt(doc);
    r.setFZahlartLink(3);
    // 1 March plus the 14 days of the payment terms gives the due date of 15 March.
    r.setDateOld(kRechnung, day(2026, 3, 1));
    // The price already contains the 19 % tax: "<FBRUTTO>" is expected to be 100,00, not 119,00.
    addLine(doc, 10000, 100, 1900);
    const Dict payment = Dict::make();
    // Only this payment comes off in "<FREST>", which is 90,00; the possible discount is not
    // deducted there.
    setDicLong(payment, QStringLiteral("Betrag"), 1000);
    dicArray(store().faktDic(doc), QStringLiteral("AnzahlungArray")).append(Value(payment));
    setDicDouble(store().faktDic(doc), QStringLiteral("Gewicht"), 0);
    // Each line break character becomes one bar. The "\r\n" therefore gives two bars and the lone
    // "\n" gives one.
    setDicStr(store().faktDic(doc), QStringLiteral("Remark"), QStringLiteral("eins\r\nzwei\ndrei"));

    // In "<FBRUTTO+7.9>" the 7.9 hundredths are cut to 7, hence 100,07. "<FPOS>" counts up with
    // each use, even inside one row. "<FBRUTTOX>" and "<FMWSTX>" stay as written in this row,
    // although a "#B4" row fills "<FMWSTX>" in LineValuesInTheirRows.
    const Case cases[] = {
        {"<FZAHLDATUM>", "15.03.26"},
        {"<FBRUTTO>", "100,00"},
        // Hundredths added to the total, truncated.
        {"<FBRUTTO+150>", "101,50"},
        {"<FBRUTTO+7.9>", "100,07"},
        {"<FSKONTOSUM> <FSKONTODIFF>", "88,00 2,00"},
        {"<FREST>", "90,00"},
        {"<FNR>", "***"},
        {"<FRECHNR>", "***"},
        {"<FART>", "Rechnung"},
        {"<FBRUTTOX>|<FMWSTX>", "<FBRUTTOX>|<FMWSTX>"},
        {"<FPOS> <FPOS>", "1 2"},
        {"<FBEMERK>", "eins||zwei|drei"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expandFor(doc, c.row), c.text) << c.row.toStdString();
}

// The same document, which has a document number but no invoice number, is dated once on each side
// of the limit. For 2005 "<FRECHNR>" falls back to document number 42 with its year, "42/05"; from
// 2006 on the missing number shows as "***".
TEST_F(DocumentOutputTest, InvoiceNumberBefore2006ShowsTheDocumentNumber)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    for (const int year : {2005, 2006}) {
        const qint64 doc = addDoc(kAngebot);
        store().fakt(doc).setDateOld(kAngebot, day(year, 5, 1));
        store().fakt(doc).setFFakt_nr(42);
        EXPECT_EQ(expandFor(doc, QStringLiteral("<FRECHNR>")),
                  year == 2005 ? QStringLiteral("42/05") : QStringLiteral("***"));
    }
}

// Numbers restarting each year print with their year, as the list shows
// them, so two years' invoices 1 are told apart; as one sequence they
// print bare.
TEST_F(DocumentOutputTest, NumbersPrintWithTheirYear)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    const qint64 doc = addDoc(kRechnung);
    // The two dates lie on either side of New Year, so that each number must take the year of its
    // own date: 3 belongs to 2025 and 1 to 2026.
    store().fakt(doc).setDateOld(kAuftrag, day(2025, 12, 30));
    store().fakt(doc).setDateOld(kRechnung, day(2026, 1, 2));
    store().fakt(doc).setFFakt_nr(3);
    store().fakt(doc).setFRech_nr(1);
    for (const bool perYear : {true, false}) {
        // The preference is read again at each expansion, so the same document prints both ways
        // without being changed.
        setPrefValue(QStringLiteral("FaktNr1NewYear"), Value(perYear));
        EXPECT_EQ(expandFor(doc, QStringLiteral("<FNR> <FRECHNR>")),
                  perYear ? QStringLiteral("3/25 1/26") : QStringLiteral("3 1"));
    }
    // A format that prints the year beside the number in its line, as
    // formats made for bare numbers do, prints it once, whatever stands
    // between them; a different year leaves the number its own, so no two
    // years print alike.
    setPrefValue(QStringLiteral("FaktNr1NewYear"), Value(true));
    // The year is dropped from the number only if the row also prints the matching year.
    // "<FRECHNR>/<FJAHR>" keeps "1/26" because "<FJAHR>" is 2025, and the full date of
    // "<FRECHDATUM>" does not count as a printed year.
    const Case userFormats[] = {
        {"<FRECHNR>/<FRECHJAHR2>", "1/26"},
        {"<FRECHNR>/20<FRECHJAHR2>", "1/2026"},
        {"<FRECHJAHR>-<FRECHNR>", "2026-1"},
        {"Jahr <FJAHR>, Nr. <FNR>", "Jahr 2025, Nr. 3"},
        {"<FRECHNR,R20> - <FRECHJAHR>", "1 - 2026"},
        {"<FNR>/<FJAHR>", "3/2025"},
        {"<FRECHNR>/<FJAHR>", "1/26/2025"},
        {"<FRECHNR> vom <FRECHDATUM>", "1/26 vom 02.01.26"},
    };
    // trimmed() keeps blanks at the edges of a row, such as those an aligned field like "R20" may
    // leave, out of the comparison.
    for (const Case &c : userFormats)
        EXPECT_EQ(expandFor(doc, c.row).trimmed(), c.text) << c.row.toStdString();
}

// The weight comes from the article, not from the line: 1250 per piece times a quantity of 2 (200
// hundredths) is 2500. It prints as "2.500" with a thousands point, as "2,5" after the division by
// 1000, and as the whole number 3 in "<FGEWICHTDPD>".
TEST_F(DocumentOutputTest, WeightValues)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    const Dict article = Dict::make();
    setDicDouble(article, QStringLiteral("Gewicht"), 1250);
    articles.insert(9, article);
    const qint64 doc = addDoc(kLieferschein);
    // The link 9 ties the line to the article inserted above; without it the line would have no
    // weight to contribute.
    setDicLong(addLine(doc, 100, 200, 1900), line::kArtklLink, 9);
    EXPECT_EQ(expandFor(doc, QStringLiteral("<FGEWICHTDPD> <FGEWICHT/1000> <FGEWICHT>")),
              QStringLiteral("3 2,5 2.500"));
}

// Builds a whole document in which each kind of row has its own format. The output follows the
// document's lines and not the order of the format: "#A4" prints directly after its article line,
// ahead of the "#T" row, although the format lists it last of the three.
TEST_F(DocumentOutputTest, LineValuesInTheirRows)
{
    addFormat(1, QStringLiteral("#A1<FPOS> <AANZAHL> <ATEXT> <AEINZELOHNE> <ARABATT> <AEINZEL> <AGESAMT>\n"
                                "#T<FTEXT>|<FTEXTAUFTRAG>\n#A4<AINFO>\n#B1<FBRUTTO>\n#B2 \n#B3 \n#B4<FMWSTX>"));
    const qint64 doc = addDoc(kRechnung);
    const Dict l = addLine(doc, 1000, 250, 1900);
    setDicStr(l, line::kBezeich, QStringLiteral("Schraube"));
    // 1000 hundredths are 10 %. The unit price of 10,00 falls to 9,00, and 2,5 pieces make 22,50.
    // The tax contained in that is 22,50 * 19 / 119 = 3,59, the value expected in the "#B4" row.
    setDicLong(l, line::kRabatt, 1000);
    AttrString info = helvetica(QStringLiteral("verzinkt"));
    l.insert(line::kText, Value(info));
    // A text row lives in the same array as the article lines and is told apart by its type alone,
    // so it keeps its place among them.
    const Dict t = Dict::make();
    setDicLong(t, line::kType, line::kTextRow);
    setDicStr(t, line::kBezeich, QStringLiteral("Montage"));
    dicArray(store().faktDic(doc), line::kLines).append(Value(t));
    // In a text row "<FTEXTAUFTRAG>" is read as "<FTEXT" (tested first), the
    // rest of its name with it.
    EXPECT_EQ(build(doc), (QStringList{"1 2,5 Schraube 10,00 10 9,00 22,50", "verzinkt", "Montage|Montage", "22,50", "",
                                       "", "3,59"}));
}

// A line with commission prints the unit price its total is made of.
TEST_F(DocumentOutputTest, UnitPriceCarriesTheCommission)
{
    addFormat(1, QStringLiteral("#A1<AANZAHL> <AEINZELOHNE> <ARABATT> <AEINZEL> <AGESAMT>\n#B1 \n#B2 \n#B3 \n#B4 "));
    const qint64 doc = addDoc(kRechnung);
    // 15 % on 209,24 makes 240,626, and the expected 240,62 shows that the fraction of a cent is
    // cut off, not rounded.
    setDicDouble(addLine(doc, 20924, 100, 1900), line::kProvProz, 15.0);
    const Dict discounted = addLine(doc, 1000, 300, 1900);
    setDicDouble(discounted, line::kProvProz, 15.0);
    // Commission goes on before the discount comes off: 10,00 becomes 11,50, less 10 % is 10,35,
    // and three pieces make 31,05. The column without discount therefore shows 11,50 and not the
    // bare 10,00.
    setDicLong(discounted, line::kRabatt, 1000);
    const QStringList rows = build(doc);
    // Stops here if lines are missing, since the at() calls below need both rows. The "#B" rows
    // that follow them are not compared.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.at(0), QStringLiteral("1 240,62 0 240,62 240,62"));
    EXPECT_EQ(rows.at(1), QStringLiteral("3 11,50 10 10,35 31,05"));
}

// The voucher names the groups of the article's current supplier, each cut
// to its share of 40 characters.
TEST_F(DocumentOutputTest, SupplierGroupsOfTheArticle)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    const Array groups = dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupArray"));
    const QStringList names{QStringLiteral("Reisebüros"), QStringLiteral("Busunternehmen im Norden"),
                            QStringLiteral("Schulen")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Dict group = Dict::make();
        setDicLong(group, QStringLiteral("Link"), 101 + i);
        setDicStr(group, QStringLiteral("Name"), names.at(i));
        groups.append(Value(group));
    }
    // Only groups 101 and 102 belong to the supplier. "Schulen", link 103, exists in the list but
    // must not be printed.
    const IndexSet set = IndexSet::make();
    set.add(101);
    set.add(102);
    setDicObject(addPerson(7, QStringLiteral("Nordbus")), QStringLiteral("GroupIdxSet"), Value(set));
    const Dict article = Dict::make();
    const Array rows = Array::make();
    // Row 0 names supplier 3, who was never added as a contact, and row 1 names contact 7. The
    // cases switch between them through "ArtklAktLiefPos", which counts from 0.
    for (const qint64 supplier : {3, 7}) {
        const Dict row = Dict::make();
        setDicLong(row, QStringLiteral("LiefLink"), supplier);
        rows.append(Value(row));
    }
    setDicObject(article, QStringLiteral("ArtklLiefArray"), Value(rows));
    const qint64 doc = addDoc(kRechnung);
    // With two groups each name gets 40 / 2 - 2 = 18 characters. "Reisebüros" fits; the longer
    // name is cut right after the blank behind "im", and the expected text ends without that
    // blank.
    const struct {
        qint64 currentRow;
        QString text;
    } cases[] = {
        {1, QStringLiteral("Reisebüros, Busunternehmen im")}, // cut to 40 / 2 - 2 characters
        {0, QString()},                                       // supplier 3 is no contact
        {5, QString()},                                       // no such row
    };
    for (const auto &c : cases) {
        setDicLong(article, QStringLiteral("ArtklAktLiefPos"), c.currentRow);
        build(doc);
        // Set after build, so that the expansion below works with this article.
        o.context.article = article;
        EXPECT_EQ(expandText(o, helvetica(QStringLiteral("<YWLIEFERANTGRUPPE>"))), c.text) << c.currentRow;
    }
    build(doc);
    // Without an article the placeholder stays as written, unlike an article whose supplier cannot
    // be found, which gives an empty text.
    o.context.article = Dict();
    EXPECT_EQ(expandText(o, helvetica(QStringLiteral("<YWLIEFERANTGRUPPE>"))), QStringLiteral("<YWLIEFERANTGRUPPE>"));
}

// A price list prints the further sale prices an article has; where it has
// none (no row, or a row without a price) the place stays empty instead of
// reading "0,00". By hand: 11,90 gross at 19 % is 10,00 net.
TEST_F(DocumentOutputTest, AFurtherPriceAnArticleLacksStaysEmpty)
{
    addFormat(1, withAllRows(QStringLiteral("#KK")));
    const qint64 doc = addDoc(kRechnung);
    // Builds an article from pairs of gross price in cents and the quantity in hundredths from
    // which it applies. The order of the pairs decides which one is the first price and which the
    // second.
    const auto articleWith = [](QList<std::pair<Amount, Quantity>> rows) {
        const Dict article = Dict::make();
        setDicLong(article, QStringLiteral("MwstIdx"), 2);
        setDicBool(article, QStringLiteral("Euro"), true);
        const Array prices = Array::make();
        for (const auto &[price, from] : rows) {
            const Dict row = Dict::make();
            setDicLong(row, QStringLiteral("ArtklPreis"), price);
            setDicLong(row, QStringLiteral("ArtklAnzahl"), from);
            prices.append(Value(row));
        }
        setDicObject(article, QStringLiteral("VkArray"), Value(prices));
        return article;
    };
    // 23,80 gross is 20,00 net. Only the values go missing in the first two cases; the fixed text
    // " / " and "| ab" stays. The quantity 1000 prints as 10.
    const struct {
        const char *name;
        Dict article;
        QString text;
    } cases[] = {
        {"one price", articleWith({{2380, 0}}), QStringLiteral("20,00 / 23,80 | /  | ab")},
        {"second row without price", articleWith({{2380, 0}, {0, 0}}), QStringLiteral("20,00 / 23,80 | /  | ab")},
        {"second price", articleWith({{2380, 0}, {1190, 1000}}),
         QStringLiteral("20,00 / 23,80 |10,00 / 11,90 | ab 10")},
    };
    for (const auto &c : cases) {
        build(doc);
        o.context.article = c.article;
        const QString row = QStringLiteral("<ANETTO> / <ABRUTTO> |<ANETTO2> / <ABRUTTO2> | ab <AVK2ANZ>");
        EXPECT_EQ(expandText(o, helvetica(row)).toStdString(), c.text.toStdString()) << c.name;
    }
}
