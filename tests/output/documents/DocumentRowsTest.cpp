// A document's rows and the totals computed on the way.
#include "output/documents/DocumentRows.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "contacts/ClPerson.h"
#include "contacts/ZahlartView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "output/documents/FormularFormats.h"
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

// A purchase order's prices are net, as a supplier gives them: its rates
// add up net in the gross view as in the net one. 60 x 5,40 = 324,00 net,
// x 1,19 = 385,56 gross, VAT 61,56 (not 60 x 6,43 = 385,80).
TEST_F(DocumentOutputTest, APurchaseOrderAddsUpNetInEitherView)
{
    addFormat(1, QStringLiteral("#A1Zeile <AGESAMT>\n#B1Brutto <FBRUTTO>\n#B2 \n#B3MwSt\n#B4Satz <FNETTOX> <FMWSTX>\n"
                                "#N1Netto <FNETTO>\n#N2 \n#N3Satz <FNETTOX> <FMWSTX>\n#N4Brutto <FBRUTTO>"));
    for (const bool net : {false, true}) {
        SCOPED_TRACE(net);
        const qint64 doc = addDoc(kBestellung, net ? quint16(kNetto) : quint16(0));
        setDicLong(addLine(doc, 0, 6000, 1900), line::kEkNetto, 540);
        const QStringList rows = build(doc);
        EXPECT_EQ(store().fakt(doc).fSum_netto(), 32400);
        EXPECT_EQ(store().fakt(doc).fSum_brutto(), 38556);
        const QStringList expected =
            net ? QStringList{"Zeile 324,00", "Netto 324,00", "", "Satz 324,00 61,56", "Brutto 385,56"}
                : QStringList{"Zeile 385,56", "Brutto 385,56", "", "MwSt", "Satz 324,00 61,56"};
        EXPECT_EQ(rows, expected) << rows.join(u'|').toStdString();
    }
}

// A purchase order with two rates, a line discount and a document discount
// prints in either view what it books (its slots): the discount row shows
// what lies between the lines and the totals. By hand: 3 x 10,00 less 10 %
// = 27,00 net at 7 % (28,89 gross), 60 x 5,40 = 324,00 net at 19 %
// (385,56); 10 % off the net rates: 24,30 (26,00 gross) and 291,60
// (347,00), so 35,10 net or 414,45 - 373,00 = 41,45 gross less.
TEST_F(DocumentOutputTest, APurchaseOrderWithTwoRatesAndADiscountPrintsWhatItBooks)
{
    addFormat(1, QStringLiteral("#A1Zeile <AGESAMT>\n#RRabatt <FRABATT>\n#B1Brutto <FBRUTTO>\n#B2 \n#B3MwSt\n"
                                "#B4Satz <FNETTOX> <FMWSTX>\n#N1Netto <FNETTO>\n#N2 \n#N3Satz <FNETTOX> <FMWSTX>\n"
                                "#N4Brutto <FBRUTTO>"));
    const struct {
        bool net;
        QStringList rows;
    } views[] = {
        {false,
         {"Zeile 28,89", "Zeile 385,56", "Rabatt -41,45", "Brutto 373,00", "", "MwSt", "Satz 24,30 1,70",
          "Satz 291,60 55,40"}},
        {true,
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
        EXPECT_EQ(slot(store().faktDic(doc), 1), 2600);
        EXPECT_EQ(slot(store().faktDic(doc), 2), 34700);
        EXPECT_EQ(store().fakt(doc).fSum_brutto(), 37300);
        EXPECT_EQ(store().fakt(doc).fSum_netto(), 31590);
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
