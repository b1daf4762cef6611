// A document's rows and the totals computed on the way.
#include "output/documents/DocumentRows.h"
#include "contacts/ClPerson.h"
#include "contacts/ZahlartView.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "output/documents/FormularFormats.h"
#include "output/engine/TextMetrics.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using orv::test::DocumentOutputTest;

namespace {

const QString kRowsFormat = QStringLiteral("#KKopf\n#A1Zeile <AGESAMT>\n#A2Teil\n#A3Ohne\n#A4<AINFO>\n"
                                           "#RRabatt\n#B1Summe\n#B2 \n#B3MwSt\n#B4Satz <MWSTSATZX>\n"
                                           "#N1Netto\n#N2 \n#N3Satz\n#N4Brutto\n#AZAnzahlung\n#SSkonto\n"
                                           "#OSOhne Skonto\n#GGewicht\n#ZEnde");

qint64 slot(const Dict &faktDic, int i) { return ClFaktur::getMwstBrutto(faktDic, i); }

} // namespace

// 2 × 107,00 at 7 % less 10 % line discount, 119,00 at 19 %, 5 % on the
// document and a down payment: the hand computation.
TEST_F(DocumentOutputTest, GrossInvoiceTotalsMatchAHandComputation)
{
    addFormat(1, kRowsFormat);
    const qint64 doc = addDoc(kRechnung, kRabatt);
    const Dict d = store().faktDic(doc);
    setDicDouble(d, QStringLiteral("RabProz"), 5.0);
    setDicLong(addLine(doc, 10700, 200, 700), line::kRabatt, 1000);
    addLine(doc, 11900, 100, 1900);
    const Dict payment = Dict::make();
    setDicLong(payment, QStringLiteral("Betrag"), 5000);
    dicArray(d, QStringLiteral("AnzahlungArray")).append(Value(payment));

    const QStringList rows = build(doc);
    EXPECT_EQ(o.doc.totalBeforeDiscount, 19260 + 11900);
    EXPECT_EQ(slot(d, 1), 19260 - 963);
    EXPECT_EQ(slot(d, 2), 11900 - 595);
    EXPECT_EQ(store().fakt(doc).fSum_brutto(), 18297 + 11305);
    EXPECT_EQ(store().fakt(doc).fSum_netto(), 17100 + 9500);
    EXPECT_EQ(rows, (QStringList{"Kopf", "Zeile 192,60", "Zeile 119,00", "Rabatt", "Summe", "", "MwSt", "Satz 7",
                                 "Satz 19", "Anzahlung", "Ohne Skonto", "Ende"}))
        << rows.join(u'|').toStdString();
}

// The slots hold net sums until the VAT is added per slot.
TEST_F(DocumentOutputTest, NetDocumentAddsVatPerSlot)
{
    addFormat(1, kRowsFormat);
    const qint64 doc = addDoc(kRechnung, kNetto);
    addLine(doc, 10700, 100, 700);  // net 100,00
    addLine(doc, 11900, 300, 1900); // net 300,00
    const QStringList rows = build(doc);
    EXPECT_EQ(store().fakt(doc).fSum_netto(), 40000);
    EXPECT_EQ(store().fakt(doc).fSum_brutto(), 10700 + 35700);
    EXPECT_EQ(slot(store().faktDic(doc), 2), 35700);
    EXPECT_TRUE(rows.contains(QStringLiteral("Netto")));
    EXPECT_EQ(rows.count(QStringLiteral("Satz")), 2);
}

TEST_F(DocumentOutputTest, DiscountLevelsOnlyRaiseTheDiscount)
{
    addFormat(1, kRowsFormat);
    setPrefLongLong(QStringLiteral("Rabatt1Sum"), 100000);
    setPrefLong(QStringLiteral("Rabatt1Proz"), 300);
    setPrefLongLong(QStringLiteral("Rabatt2Sum"), 200000);
    setPrefLong(QStringLiteral("Rabatt2Proz"), 250);
    const struct {
        Amount total;
        double before;
        double after;
    } cases[] = {{100000, 2.0, 3.0},
                 {100000, 5.0, 5.0},
                 {99999, 2.0, 2.0},
                 // Level 2 reached but giving less than level 1: level 1 still counts.
                 {200000, 2.0, 2.5},
                 {200000, 2.8, 3.0},
                 {200000, 3.5, 3.5}};
    for (const auto &c : cases) {
        const qint64 doc = addDoc(kRechnung, kRabatt);
        setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), c.before);
        addLine(doc, c.total, 100, 1900);
        build(doc);
        EXPECT_DOUBLE_EQ(dicDouble(store().faktDic(doc), QStringLiteral("RabProz")), c.after) << c.total;
    }
}

TEST_F(DocumentOutputTest, BundleMembersMultiplyTheirQuantity)
{
    addFormat(1, kRowsFormat);
    const qint64 doc = addDoc(kRechnung);
    const Dict bundle = addLine(doc, 1000, 200, 1900);
    const Dict member = Dict::make();
    setDicLong(member, line::kAnzahl, 300);
    dicArray(bundle, line::kBundle).append(Value(member));
    const QStringList rows = build(doc);
    EXPECT_EQ(o.lineQuantity, 600);
    EXPECT_EQ(o.printData.at(2).kind, docrow::kMember);
    EXPECT_EQ(rows.mid(1, 2), (QStringList{"Zeile 20,00", "Teil"})) << rows.join(u'|').toStdString();
}

TEST_F(DocumentOutputTest, UndeliveredLinesAreChargedOnlyInPurchaseOrders)
{
    addFormat(1, kRowsFormat);
    for (const int kind : {int(kLieferschein), int(kBestellung)}) {
        const qint64 doc = addDoc(kind);
        setDicBool(addLine(doc, 5000, 100, 1900), line::kNichtDa, true);
        const QStringList rows = build(doc);
        EXPECT_EQ(rows.at(1), kind == kBestellung ? QStringLiteral("Zeile 0,00") : QStringLiteral("Ohne")) << kind;
    }
}

TEST_F(DocumentOutputTest, InsertionMarkFollowsTheLastLine)
{
    addFormat(1, kRowsFormat);
    const qint64 doc = addDoc(kRechnung);
    build(doc);
    const qsizetype noLines = o.printData.size();
    EXPECT_EQ(o.printData.at(std::min<qsizetype>(29, noLines - 1)).kind, docrow::kInsertion);

    addLine(doc, 1000, 100, 1900);
    build(doc);
    EXPECT_EQ(o.printData.at(1).kind, docrow::kLine);
    EXPECT_EQ(o.printData.at(2).kind, docrow::kInsertion);
}

TEST_F(DocumentOutputTest, EmptyFormatAndMissingRows)
{
    addFormat(1, QString());
    const qint64 doc = addDoc(kBrief);
    EXPECT_EQ(build(doc), QStringList{QStringLiteral("Das Format ist leer!")});

    orv::test::TestPrompter prompter;
    prompter.expect(QStringLiteral("#A1-Zeile im Layout-Format nicht vorhanden"), QStringLiteral("OK"));
    formularFormatArray().clear();
    addFormat(1, QStringLiteral("#KKopf\n#B1S\n#B2 \n#B3M\n#B4V"));
    const qint64 invoice = addDoc(kRechnung);
    addLine(invoice, 1000, 100, 1900);
    EXPECT_EQ(build(invoice), (QStringList{"Kopf", "S", "", "M", "V"}));
    EXPECT_TRUE(o.rowMissingReported);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// The services' share of a document, less its discount.
TEST_F(DocumentOutputTest, ServiceSumsLessTheDocumentDiscount)
{
    addFormat(1, kRowsFormat);
    const Dict service = Dict::make();
    setDicLong(service, line::kType, line::kService);
    setDicLong(service, QStringLiteral("MwstIdx"), 2);
    articles.insert(7, service);
    const qint64 doc = addDoc(kRechnung, kRabatt);
    setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), 10.0);
    const Dict l = addLine(doc, 1190, 200, 1900);
    setDicLong(l, line::kArtklLink, 7);
    setDicLong(l, QStringLiteral("ArtklVK"), 1190);
    addLine(doc, 5000, 100, 1900); // goods
    build(doc);
    EXPECT_EQ(dicLongLong(store().faktDic(doc), QStringLiteral("DLBrutto")), 2142);
    EXPECT_EQ(dicLongLong(store().faktDic(doc), QStringLiteral("DLNetto")), 1800);
    EXPECT_EQ(o.doc.serviceQuantity, 200);
}

// A purchase order's row multiplies out in either view, as a sale's does,
// and its totals add the rows it prints. By hand: net 6,20 and 5,40 at
// 19 % give the unit gross 7,38 and 6,43; 10 x 7,38 = 73,80 and
// 60 x 6,43 = 385,80 add to 459,60, whose VAT is 459,60 x 19 / 119 =
// 73,38 (net 386,22). The net view: 62,00 + 324,00 = 386,00 net,
// VAT 73,34, gross 459,34.
TEST_F(DocumentOutputTest, APurchaseOrderRowMultipliesOutAndTheTotalsAddTheRows)
{
    addFormat(1, QStringLiteral("#A1<AANZAHL> x <AEINZEL> = <AGESAMT>\n#B1Brutto <FBRUTTO>\n#B2 \n#B3MwSt\n"
                                "#B4Satz <FNETTOX> <FMWSTX>\n#N1Netto <FNETTO>\n#N2 \n#N3Satz <FNETTOX> <FMWSTX>\n"
                                "#N4Brutto <FBRUTTO>"));
    const struct {
        bool net;
        Amount sumNet, sumGross;
        QStringList rows;
    } views[] = {
        {false,
         38622,
         45960,
         {"10 x 7,38 = 73,80", "60 x 6,43 = 385,80", "Brutto 459,60", "", "MwSt", "Satz 386,22 73,38"}},
        {true,
         38600,
         45934,
         {"10 x 6,20 = 62,00", "60 x 5,40 = 324,00", "Netto 386,00", "", "Satz 386,00 73,34", "Brutto 459,34"}},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.net ? "net view" : "gross view");
        const qint64 doc = addDoc(kBestellung, view.net ? quint16(kNetto) : quint16(0));
        setDicLong(addLine(doc, 0, 1000, 1900), line::kEkNetto, 620);
        setDicLong(addLine(doc, 0, 6000, 1900), line::kEkNetto, 540);
        const QStringList rows = build(doc);
        EXPECT_EQ(rows, view.rows) << rows.join(u'|').toStdString();
        EXPECT_EQ(store().fakt(doc).fSum_netto(), view.sumNet);
        EXPECT_EQ(store().fakt(doc).fSum_brutto(), view.sumGross);
    }
}

// A purchase order with two rates, a line discount and a document discount
// prints in either view what it books (its slots): the discount row shows
// what lies between the lines and the totals. By hand, gross view:
// 3 x 10,70 less 10 % = 28,89 at 7 %, 60 x 6,43 = 385,80 at 19 %; 10 % of
// 414,69 is 41,47 (2,89 + 38,58), leaving 26,00 (net 24,30, VAT 1,70) and
// 347,22 (VAT 347,22 x 19 / 119 = 55,44, net 291,78). Net view: 27,00 and
// 324,00, 10 % of 351,00 is 35,10, leaving 24,30 (26,00 gross) and
// 291,60 (347,00).
TEST_F(DocumentOutputTest, APurchaseOrderWithTwoRatesAndADiscountPrintsWhatItBooks)
{
    addFormat(1, QStringLiteral("#A1Zeile <AGESAMT>\n#RRabatt <FRABATT>\n#B1Brutto <FBRUTTO>\n#B2 \n#B3MwSt\n"
                                "#B4Satz <FNETTOX> <FMWSTX>\n#N1Netto <FNETTO>\n#N2 \n#N3Satz <FNETTOX> <FMWSTX>\n"
                                "#N4Brutto <FBRUTTO>"));
    const struct {
        bool net;
        Amount slot7, slot19, sumNet, sumGross;
        QStringList rows;
    } views[] = {
        {false,
         2600,
         34722,
         31608,
         37322,
         {"Zeile 28,89", "Zeile 385,80", "Rabatt -41,47", "Brutto 373,22", "", "MwSt", "Satz 24,30 1,70",
          "Satz 291,78 55,44"}},
        {true,
         2600,
         34700,
         31590,
         37300,
         {"Zeile 27,00", "Zeile 324,00", "Rabatt -35,10", "Netto 315,90", "", "Satz 24,30 1,70", "Satz 291,60 55,40",
          "Brutto 373,00"}},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.net ? "net view" : "gross view");
        const qint64 doc = addDoc(kBestellung, quint16(kRabatt | (view.net ? kNetto : 0)));
        setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), 10.0);
        const Dict reduced = addLine(doc, 0, 300, 700);
        setDicLong(reduced, line::kEkNetto, 1000);
        setDicLong(reduced, line::kRabatt, 1000);
        setDicLong(addLine(doc, 0, 6000, 1900), line::kEkNetto, 540);
        const QStringList rows = build(doc);
        EXPECT_EQ(rows, view.rows) << rows.join(u'|').toStdString();
        EXPECT_EQ(slot(store().faktDic(doc), 1), view.slot7);
        EXPECT_EQ(slot(store().faktDic(doc), 2), view.slot19);
        EXPECT_EQ(store().fakt(doc).fSum_brutto(), view.sumGross);
        EXPECT_EQ(store().fakt(doc).fSum_netto(), view.sumNet);
    }
}

// The discount row is its percentage of the rows above it, and the rates
// lose shares that add up to it. By hand: 3 % of 9,80 + 12,49 = 22,29 is
// 0,67 (0,6687), while the rates' own shares 0,29 (of 9,80) and 0,37 (of
// 12,49) add to 0,66; the cent left goes to the larger rate: 9,51 and
// 12,11 remain. Gross: 21,62, VAT 9,51 x 7 / 107 = 0,62 and
// 12,11 x 19 / 119 = 1,93. Net: 21,62 net, VAT 0,67 and 2,30, 24,59 gross.
TEST_F(DocumentOutputTest, TheDiscountRowIsItsPercentageOfTheRowsAbove)
{
    addFormat(1, QStringLiteral("#A1Zeile <AGESAMT>\n#RRabatt <FRABATT>\n#B1Brutto <FBRUTTO>\n#B2 \n#B3MwSt\n"
                                "#B4Satz <FNETTOX> <FMWSTX>\n#N1Netto <FNETTO>\n#N2 \n#N3Satz <FNETTOX> <FMWSTX>\n"
                                "#N4Brutto <FBRUTTO>"));
    const struct {
        bool net;
        Amount sumNet, sumGross;
        QStringList rows;
    } views[] = {
        {false,
         1907,
         2162,
         {"Zeile 9,80", "Zeile 12,49", "Rabatt -0,67", "Brutto 21,62", "", "MwSt", "Satz 8,89 0,62",
          "Satz 10,18 1,93"}},
        {true,
         2162,
         2459,
         {"Zeile 9,80", "Zeile 12,49", "Rabatt -0,67", "Netto 21,62", "", "Satz 9,51 0,67", "Satz 12,11 2,30",
          "Brutto 24,59"}},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.net ? "net view" : "gross view");
        const qint64 doc = addDoc(kRechnung, quint16(kRabatt | (view.net ? kNetto : 0)));
        setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), 3.0);
        // The net view takes a line's net from its gross unit price.
        addLine(doc, view.net ? 1049 : 980, 100, 700);
        addLine(doc, view.net ? 1486 : 1249, 100, 1900);
        const QStringList rows = build(doc);
        EXPECT_EQ(rows, view.rows) << rows.join(u'|').toStdString();
        EXPECT_EQ(store().fakt(doc).fSum_netto(), view.sumNet);
        EXPECT_EQ(store().fakt(doc).fSum_brutto(), view.sumGross);
    }
}

// A letter's text above with a contact's values breaks where the filled
// text ends: each row fits the text width whatever the values' lengths,
// and the rows together give the whole filled text.
TEST_F(DocumentOutputTest, AnAdditionalTextBreaksAfterItsValuesAreFilledIn)
{
    constexpr double kWidthMm = 60.0;
    addFormat(1, QStringLiteral("#K<TEXTWIDTH=60>"));
    const QString text =
        QStringLiteral("Ihre Anschrift: <KSTRASSE>, <KORT>. Kundennummer <KNUMMER>, Nachname <KNACHNAME>.");
    const struct {
        const char *name, *street, *town, *number;
    } contacts[] = {
        {"Bauer<Jan", "Ring 1", "Kiel", "10001"},
        {"Schmidt-Oberhausener<Maximiliane", "Hauptstraße 123", "Mönchengladbach-Rheindahlen", "10002"},
        {"Ott<Eva", "Sankt-Johannes-von-Nepomuk-Weg 17", "Ulm", "10003"},
    };
    qint64 link = 5;
    for (const auto &c : contacts) {
        SCOPED_TRACE(c.name);
        const Dict p = addPerson(link, QString::fromUtf8(c.name));
        const Dict entry = dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict();
        setDicStr(entry, QStringLiteral("Strasse"), QString::fromUtf8(c.street));
        setDicStr(entry, QStringLiteral("Ort"), QString::fromUtf8(c.town));
        setDicStr(p, QStringLiteral("Nr"), QString::fromUtf8(c.number));
        const qint64 doc = addDoc(kBrief);
        store().fakt(doc).setFPersLink(qint32(link++));
        store().faktDic(doc).insert(QStringLiteral("FaktZusatzTextOben"), Value(helvetica(text)));
        QStringList rows = build(doc);
        ASSERT_FALSE(rows.isEmpty());
        rows.removeFirst(); // the head row of the width setting
        const QString filled = QStringLiteral("Ihre Anschrift: %1, %2. Kundennummer %3, Nachname %4.")
                                   .arg(QString::fromUtf8(c.street), QStringLiteral(" ") + QString::fromUtf8(c.town),
                                        QString::fromUtf8(c.number), QString::fromUtf8(c.name).section(u'<', 0, 0));
        // A row may end at a blank or after a hyphen.
        const auto letters = [](QString t) { return t.remove(u' ').toStdString(); };
        EXPECT_EQ(letters(rows.join(QString())), letters(filled)) << rows.join(u'|').toStdString();
        for (const QString &row : rows)
            EXPECT_LE(attrTextWidth(helvetica(row.trimmed())), kWidthMm * kPointsPerMm) << row.toStdString();
    }
}

// An address prints no blank line where the contact lacks a value: a row
// of contact values that all come out empty is left out; a row with text
// of its own and an empty row of the format stay.
TEST_F(DocumentOutputTest, AnAddressLeavesNoBlankLineForAMissingValue)
{
    addFormat(1, QStringLiteral("#K<KANREDE>\n#K<KNAME1>\n#K<KNAME2>\n#K<KSTRASSE>\n#K <KORT>\n#K\n"
                                "#KTel. <KTEL>"));
    const struct {
        const char *name2;
        QStringList rows;
    } cases[] = {
        {"", {"Anna Meier", "Ringweg 3", "24103 Kiel", "", "Tel."}},
        {"Buchhaltung", {"Anna Meier", "Buchhaltung", "Ringweg 3", "24103 Kiel", "", "Tel."}},
    };
    qint64 link = 5;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name2);
        const Dict p = addPerson(link, QStringLiteral("Meier<Anna"));
        const Dict entry = dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict();
        setDicStr(entry, QStringLiteral("Name2"), QString::fromUtf8(c.name2));
        setDicStr(entry, QStringLiteral("Strasse"), QStringLiteral("Ringweg 3"));
        setDicStr(entry, QStringLiteral("PLZ"), QStringLiteral("24103"));
        setDicStr(entry, QStringLiteral("Ort"), QStringLiteral("Kiel"));
        const qint64 doc = addDoc(kBrief);
        store().fakt(doc).setFPersLink(qint32(link++));
        QStringList rows = build(doc);
        for (QString &row : rows)
            row = row.trimmed();
        EXPECT_EQ(rows, c.rows) << rows.join(u'|').toStdString();
        EXPECT_EQ(o.printData.size(), c.rows.size());
    }
}

// The additional texts and down payments in the printed rows: a document's
// own text replaces the format's "#OZ" and "#Z" rows, a plain text of older
// data prints too, and a down payment brings the "#AZ" row with its amount
// and the rest from an order confirmation on.
TEST_F(DocumentOutputTest, AdditionalTextsAndDownPaymentsInTheRows)
{
    addFormat(1, QStringLiteral("#KKopf\n#OZFormat oben\n#A1Zeile <AGESAMT>\n#B1Summe\n#B2 \n#B3MwSt\n"
                                "#B4Satz\n#N4Brutto\n#AZAnzahlung <FANZAHLUNG-> Rest <FREST>\n#ZFormat unten"));
    struct Case {
        const char *name;
        int kind;
        Value above, below;
        Amount payment;
        QStringList rows;
    };
    const auto rich = [](const char *text) { return Value(DocumentOutputTest::helvetica(QString::fromUtf8(text))); };
    const QList<Case> cases{
        {"format texts",
         kRechnung,
         Value(),
         Value(),
         0,
         {"Kopf", "Format oben", "Zeile 119,00", "Summe", "", "MwSt", "Satz", "Format unten"}},
        {"own texts",
         kRechnung,
         rich("Vorweg"),
         rich("Danke für\nIhren Auftrag"),
         0,
         {"Kopf", "Vorweg", "Zeile 119,00", "Summe", "", "MwSt", "Satz", "Danke für", "Ihren Auftrag"}},
        {"plain text below",
         kRechnung,
         Value(),
         Value(QStringLiteral("Alt")),
         0,
         {"Kopf", "Format oben", "Zeile 119,00", "Summe", "", "MwSt", "Satz", "Alt"}},
        {"down payment",
         kRechnung,
         Value(),
         Value(),
         5000,
         {"Kopf", "Format oben", "Zeile 119,00", "Summe", "", "MwSt", "Satz", "Anzahlung -50,00 Rest 69,00",
          "Format unten"}},
        {"down payment on a quote",
         kAngebot,
         Value(),
         Value(),
         5000,
         {"Kopf", "Format oben", "Zeile 119,00", "Summe", "", "MwSt", "Satz", "Format unten"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 doc = addDoc(c.kind);
        const Dict d = store().faktDic(doc);
        addLine(doc, 11900, 100, 1900);
        if (!c.above.isNull())
            d.insert(QStringLiteral("FaktZusatzTextOben"), c.above);
        if (!c.below.isNull())
            d.insert(QStringLiteral("FaktZusatzText"), c.below);
        if (c.payment) {
            const Dict payment = Dict::make();
            setDicLong(payment, QStringLiteral("Betrag"), c.payment);
            dicArray(d, QStringLiteral("AnzahlungArray")).append(Value(payment));
        }
        const QStringList rows = build(doc);
        EXPECT_EQ(rows, c.rows) << rows.join(u'|').toStdString();
    }
}

TEST_F(DocumentOutputTest, AnEmptyLineTextAddsNoRow)
{
    addFormat(1, kRowsFormat);
    const qint64 doc = addDoc(kRechnung);
    addLine(doc, 1000, 100, 1900).insert(line::kText, Value(AttrString{}));
    addLine(doc, 1000, 100, 1900).insert(line::kText, Value(AttrString{QStringLiteral("Hinweis"), {}}));
    build(doc);
    qsizetype textRows = 0;
    for (const auto &row : o.printData)
        textRows += row.kind == docrow::kLineText ? 1 : 0;
    EXPECT_EQ(textRows, 1);
}

// The cash-discount row goes to invoices with a discount term, the row
// without one to the reminders; a document that asks for no payment (a
// credit note, paid out by the firm, a quote, an order confirmation) gets
// no payment term at all.
TEST_F(DocumentOutputTest, OnlyADocumentAskingForPaymentPrintsATerm)
{
    addFormat(1, kRowsFormat);
    const ZahlartView twoPercent(Dict::make());
    setDicLong(twoPercent.dict(), QStringLiteral("Link"), 77);
    twoPercent.setSkontofrist(8);
    twoPercent.setZahlfrist(14);
    twoPercent.setSkontoProz(200);
    ClPerson::adr4c()->zahlartArray().insert(0, Value(twoPercent.dict()));
    const struct {
        FormArt kind;
        bool discount, withoutDiscount;
    } cases[] = {{kRechnung, true, false}, {kMahnung, false, true},       {kGutschrift, false, false},
                 {kAngebot, false, false}, {kBestaetigung, false, false}, {kLieferschein, false, false}};
    for (const auto &c : cases) {
        const qint64 doc = addDoc(c.kind, kSkonto);
        store().fakt(doc).setFZahlartLink(77);
        addLine(doc, 11900, 100, 1900);
        const QStringList rows = build(doc);
        EXPECT_EQ(rows.contains(QStringLiteral("Skonto")), c.discount)
            << c.kind << ": " << rows.join(u'|').toStdString();
        EXPECT_EQ(rows.contains(QStringLiteral("Ohne Skonto")), c.withoutDiscount) << c.kind;
    }
}
