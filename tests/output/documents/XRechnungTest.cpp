// The e-invoice of net invoices and credit notes, checked by the official
// rules offline (tests/einvoice/validate: the UBL 2.1 schema, EN 16931 and
// the XRechnung rules): VAT rates 0 %, 7 % and 19 %, a down payment, cash
// discount, a commission line and a document discount. Documents with
// missing or invalid values give no XML, and every problem is named at once.

#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/text/XmlText.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "output/documents/ClXRechnung.h"
#include "output/documents/EInvoiceCountry.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/support/EInvoiceValidator.h"
#include "tests/support/TestPrompter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace orv::test {
namespace {

// Writes the text as the program does and runs the validator on it.
bool xrechValidates(const QString &xml, QString *report)
{
    // The folder and the file in it are removed when this function returns, so the validator has
    // to be finished by then. What outlives the call is the text in report.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("XRechnung.xml"));
    // This is EXPECT and not ASSERT because the ASSERT macros return without a value, which a
    // function with a bool result cannot do. A failed write is recorded and the validator still
    // runs.
    EXPECT_EQ(writeXRechnungFile(xml, path), 0);
    return validateEInvoice(path, report);
}

// The text of the first element of that name.
QString xrechElement(const QString &xml, const QString &name)
{
    // The opening tag may carry attributes such as unitCode. The text must run straight into the
    // exact closing tag, so an element whose longer name merely begins the same gives no match.
    // Entities stay escaped, and an absent element gives an empty string.
    const QRegularExpression re(QStringLiteral("<cbc:%1[^>]*>([^<]*)</cbc:%1>").arg(name));
    return re.match(xml).captured(1);
}

// Sets up a seller, a term of payment and a buyer complete enough to give an XML. A test adds
// documents with netDocument() or by hand, spoils values where it needs a gap, then calls
// exportOf(), which computes the totals before it writes. Tests that must step in between those
// two call build() and ClXRechnung themselves.
class XRechnungTest : public DocumentOutputTest {
protected:
    XRechnungTest()
    {
        addFormat(1, withAllRows(QStringLiteral("#K\nKopf")));
        const char *seller[][2] = {
            {"XRechName", "Bürobedarf Schreiber GmbH"},
            {"XRechStreet", "Am Markt 5"},
            {"XRechPLZ", "28195"},
            {"XRechOrt", "Bremen"},
            {"XRechLand", "Deutschland"},
            {"XRechUmstID", "DE123456789"},
            {"XRechTel", "0421 987650"},
            {"XRechEmail", "info@buero-schreiber.example"},
            {"XRechKtoIBAN", "DE89 3704 0044 0532 0130 00"},
            {"XRechKtoInhaber", "Bürobedarf Schreiber GmbH"},
            {"OwnerSteuer", "60/123/45678"},
        };
        // The values hold umlauts and are read as UTF-8; the keys are plain ASCII, for which
        // Latin-1 gives the same result.
        for (const auto &entry : seller)
            setPrefValue(QString::fromLatin1(entry[0]), Value(QString::fromUtf8(entry[1])));
        // Periods are whole days, the percentage is in hundredths: 200 comes out as PROZENT=2.00.
        // Documents pick these terms by setFZahlartLink(3), and 30 days from 2 March 2026 give the
        // due date 1 April.
        const Dict zahlart = Dict::make();
        setDicLong(zahlart, QStringLiteral("Link"), 3);
        setDicLong(zahlart, QStringLiteral("Zahlfrist"), 30);
        setDicLong(zahlart, QStringLiteral("Skontofrist"), 10);
        setDicLong(zahlart, QStringLiteral("SkontoProz"), 200);
        dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(zahlart));
        // The 5 is the link that documents name with setFPersLink(5); it is not the customer
        // number 10005 entered below.
        buyer = addPerson(5, QStringLiteral("Stadtverwaltung Musterstadt"));
        setDicStr(buyer, QStringLiteral("Nr"), QStringLiteral("10005"));
        setDicStr(buyer, QStringLiteral("LeitwegID"), QStringLiteral("04011000-12345-03"));
        const Dict entry = persAdr(0);
        // The < is there on purpose: written unescaped it would open a tag and make the XML
        // unreadable for the validator.
        setDicStr(entry, QStringLiteral("Name2"), QStringLiteral("Beschaffung<Petra"));
        setDicStr(entry, QStringLiteral("Strasse"), QStringLiteral("Rathausplatz 1"));
        setDicStr(entry, QStringLiteral("PLZ"), QStringLiteral("12345"));
        setDicStr(entry, QStringLiteral("Ort"), QStringLiteral("Musterstadt"));
        setDicStr(entry, QStringLiteral("Land"), QStringLiteral("Deutschland"));
        setDicStr(entry, QStringLiteral("E-Mail"), QStringLiteral("einkauf@musterstadt.example"));
        setDicStr(entry, QStringLiteral("RechE-Mail"), QStringLiteral("rechnung@musterstadt.example"));
    }
    // Gives a handle on the stored entry and not a copy, so what setDicStr() puts into it reaches
    // the next export. The constructor and the test with the unknown country both rely on that.
    Dict persAdr(int e) const { return dicArray(buyer, QStringLiteral("PersAdrArray")).at(e).toDict(); }

    // A numbered net document of the kind: 7 % and 19 % lines with a text
    // row and a sub-total between them, cash discount terms.
    qint64 netDocument(int kind)
    {
        // kNetto is needed for an export: a document without it is refused as a gross one.
        const qint64 doc = addDoc(kind, kNetto | kSkonto);
        FaktStruct &r = store().fakt(doc);
        r.setFPersLink(5);
        r.setFZahlartLink(3);
        // With the number and the date of its own kind the document counts as issued; with both at
        // 0 the export refuses it as a draft. The number is fixed, so the documents a test makes
        // here share it.
        r.setFRech_nr(2026017);
        r.setDateOld(kind, day(2026, 3, 2));
        // Prices are gross cents even in a net document, quantities and VAT rates are in
        // hundredths: 2140, 300, 700 is 21.40 including 7 %, thus 20.00 net, three times. The
        // quotes and the & in the name must come out escaped.
        setDicStr(addLine(doc, 2140, 300, 700), line::kBezeich, QStringLiteral("Fachbuch \"Steuern & Recht\""));
        Dict text = addLine(doc, 0, 0, 0);
        setDicLong(text, line::kType, line::kTextRow);
        setDicStr(text, line::kBezeich, QStringLiteral("Lieferung im März"));
        // 5.35 gross at 19 % is 4.4958 net, rounded to 4.50 before it is multiplied: 12.5 x 4.50 =
        // 56.25 net.
        Dict paper = addLine(doc, 535, 1250, 1900);
        setDicStr(paper, line::kBezeich, QStringLiteral("Kopierpapier A4"));
        // XML 1.0 does not allow U+0001 even as a character reference, so the writer has to drop
        // it or the file fails validation.
        AttrString description = helvetica(QStringLiteral("500 Blatt\x01, 80 g/m²"));
        paper.insert(line::kText, Value(description));
        Dict sub = addLine(doc, 0, 0, 0);
        setDicLong(sub, line::kType, line::kSubTotal);
        return doc;
    }
    // Takes the year first, while dateOfDayMonthYear() wants the day first; swapped arguments
    // would still compile, as they are plain ints.
    static DayNumber day(int y, int m, int d) { return dayNumberOfDate(dateOfDayMonthYear(d, m, y)); }
    // The amount is in cents, 5000 becoming a PrepaidAmount of 50.00. Call it before exportOf(),
    // or the XML is made without the payment.
    void addDownPayment(qint64 doc, Amount amount)
    {
        const Dict payment = Dict::make();
        setDicLong(payment, QStringLiteral("Betrag"), amount);
        dicArray(store().faktDic(doc), QStringLiteral("AnzahlungArray")).append(Value(payment));
    }
    XRechnungResult exportOf(qint64 doc)
    {
        // build() works out the sums on the record, and buildXRechnung() checks the lines against
        // them. As the sums are renewed on each call, a document with stale totals cannot be
        // tested through this helper.
        build(doc);
        ClXRechnung writer;
        return writer.buildXRechnung(doc);
    }

    // The person added in the constructor, by handle: a key set or removed here changes what the
    // next export reads.
    Dict buyer;
};

TEST(EInvoiceTexts, PlainDecimalsCountriesAndXmlCharacters)
{
    // The value is a whole number with scale implied decimals. Trailing zeros are cut, but not
    // below minDecimals: 123456 at scale 4 stays 12.3456, 120000 becomes 12.00, and 150 at scale 2
    // with a minimum of 0 becomes 1.5. The -5 checks that the sign survives a whole part of 0, the
    // last value that 32 bits are not assumed.
    const struct {
        qint64 value;
        int scale, minDecimals;
        const char *text;
    } numbers[] = {{1230, 2, 2, "12.30"},     {150, 2, 0, "1.5"},
                   {200, 2, 0, "2"},          {-5, 2, 2, "-0.05"},
                   {123456, 4, 2, "12.3456"}, {120000, 4, 2, "12.00"},
                   {0, 2, 2, "0.00"},         {100000000000000, 2, 2, "1000000000000.00"}};
    for (const auto &n : numbers)
        EXPECT_EQ(decimalText(n.value, n.scale, n.minDecimals), QLatin1String(n.text)) << n.value;
    // Halves are rounded away from zero, 2.5 to 3 and -2.5 to -3, so a credit mirrors its invoice
    // to the cent. A divisor of 0 gives 0 instead of stopping the program.
    EXPECT_EQ(dividedRounded(5, 2), 3);
    EXPECT_EQ(dividedRounded(-5, 2), -3);
    EXPECT_EQ(dividedRounded(7, 0), 0);

    // German and English names and codes lead to the two-letter code, with blanks and case
    // ignored. Unknown and empty input both give an empty text, so a caller has to look at the
    // input itself to tell an invalid country from a missing one.
    const char *countries[][2] = {{"Deutschland", "DE"}, {" de ", "DE"},    {"D", "DE"},      {"Österreich", "AT"},
                                  {"Netherlands", "NL"}, {"Schweiz", "CH"}, {"Atlantis", ""}, {"", ""}};
    for (const auto &c : countries)
        EXPECT_EQ(isoCountryCode(QString::fromUtf8(c[0])), QLatin1String(c[1])) << c[0];

    // The two control characters, U+FFFE and the lone surrogate half are not allowed in XML 1.0
    // and vanish without a substitute. The ü is an ordinary character and stays as it is.
    EXPECT_EQ(xmlText(QStringLiteral("A&B <x> \"q\"\x01\x0B") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("ü")),
              QStringLiteral("A&amp;B &lt;x&gt; &quot;q&quot;ü"));
}

TEST_F(XRechnungTest, NetInvoiceAndCreditNotePassTheOfficialRules)
{
    const qint64 invoice = netDocument(kRechnung);
    addDownPayment(invoice, 5000);
    const XRechnungResult result = exportOf(invoice);
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
    const QString &xml = result.xml;
    // The line amounts are the document totals' own.
    const FaktStruct &r = store().fakt(invoice);
    // exportOf() ran build(), so the record holds fresh totals; the XML is held against these and
    // not against figures of the test.
    EXPECT_EQ(xrechElement(xml, QStringLiteral("TaxExclusiveAmount")), decimalText(r.fSum_netto(), 2, 2));
    EXPECT_EQ(xrechElement(xml, QStringLiteral("TaxInclusiveAmount")), decimalText(r.fSum_brutto(), 2, 2));
    EXPECT_EQ(xrechElement(xml, QStringLiteral("PrepaidAmount")), QStringLiteral("50.00"));
    // A down payment lowers the amount due and leaves both totals alone: 131.14 - 50.00 = 81.14.
    EXPECT_EQ(xrechElement(xml, QStringLiteral("PayableAmount")), decimalText(r.fSum_brutto() - 5000, 2, 2));
    EXPECT_EQ(xrechElement(xml, QStringLiteral("InvoiceTypeCode")), QStringLiteral("380"));
    EXPECT_EQ(xrechElement(xml, QStringLiteral("DueDate")), QStringLiteral("2026-04-01"));
    EXPECT_EQ(xrechElement(xml, QStringLiteral("BuyerReference")), QStringLiteral("04011000-12345-03"));
    // xrechElement() sees the first line's quantity, 300 hundredths written without decimals. The
    // second line's 12.5 is therefore looked for as a whole element further down.
    EXPECT_EQ(xrechElement(xml, QStringLiteral("InvoicedQuantity")), QStringLiteral("3"));
    // The paper reckons the cash discount of the whole gross 131,14 (3 x
    // 20,00 net = 64,20 at 7 %, 12,5 x 4,50 net = 66,94 at 19 %): less 2,62
    // and the 50,00 paid = 78,52. The line names that base, or a receiver
    // would take 2 % of the 81,14 due (1,62) and pay 79,52.
    EXPECT_EQ(xrechElement(xml, QStringLiteral("TaxInclusiveAmount")), QStringLiteral("131.14"));
    // The line break before the closing tag belongs to the format of a cash discount line, so the
    // writer must keep it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<cbc:Note>#SKONTO#TAGE=10#PROZENT=2.00#BASISBETRAG=131.14#\n</cbc:Note>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Fachbuch &quot;Steuern &amp; Recht&quot;")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cbc:InvoicedQuantity unitCode=\"XPP\">12.5</cbc:InvoicedQuantity>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Lieferung im März"))) << "text rows are no invoice lines";
    EXPECT_EQ(xml.count(QStringLiteral("<cac:InvoiceLine>")), 2);
    EXPECT_FALSE(xml.contains(QRegularExpression(QStringLiteral("<cbc:[A-Za-z]+[^>]*></cbc:")))) << "no empty elements";
    QString report;
    // The message is put together after the condition has run, so report already holds what the
    // validator found.
    EXPECT_TRUE(xrechValidates(xml, &report)) << report.toStdString() << xml.toStdString();

    // The same rows and terms as a credit note, which has a root and line elements of its own. Its
    // due date is named PaymentDueDate, where the invoice has DueDate.
    const qint64 credit = netDocument(kGutschrift);
    const XRechnungResult creditNote = exportOf(credit);
    ASSERT_TRUE(creditNote.problems.isEmpty()) << creditNote.problems.join(u'\n').toStdString();
    EXPECT_EQ(xrechElement(creditNote.xml, QStringLiteral("CreditNoteTypeCode")), QStringLiteral("381"));
    EXPECT_TRUE(creditNote.xml.contains(QStringLiteral("<ubl:CreditNote ")));
    EXPECT_EQ(xrechElement(creditNote.xml, QStringLiteral("PaymentDueDate")), QStringLiteral("2026-04-01"));
    EXPECT_FALSE(creditNote.xml.contains(QStringLiteral("#SKONTO"))) << "a credit note grants no cash discount";
    EXPECT_TRUE(xrechValidates(creditNote.xml, &report)) << report.toStdString() << creditNote.xml.toStdString();
}

// The lines carry the positions the printed document shows (from 1, text
// rows not counted), and its delivery date (BT-72) as its PDF prints it:
// the delivery note's day, else a direct invoice's own day.
TEST_F(XRechnungTest, LinesAreNumberedAsPrintedAndTheDeliveryDateIsGiven)
{
    // Both kinds are exported twice from the same record, first without a delivery note's day and
    // then with one, so the change in the date can come from nothing else.
    for (const int kind : {kRechnung, kGutschrift}) {
        const qint64 doc = netDocument(kind);
        const XRechnungResult plain = exportOf(doc);
        ASSERT_TRUE(plain.problems.isEmpty()) << plain.problems.join(u'\n').toStdString();
        if (kind == kRechnung) {
            EXPECT_EQ(xrechElement(plain.xml, QStringLiteral("ActualDeliveryDate")), QStringLiteral("2026-03-02"));
            // Without a down payment the amount due is the discount's base.
            EXPECT_TRUE(plain.xml.contains(QStringLiteral("<cbc:Note>#SKONTO#TAGE=10#PROZENT=2.00#\n</cbc:Note>")));
        }
        else
            EXPECT_FALSE(plain.xml.contains(QStringLiteral("ActualDeliveryDate"))) << "a credit note delivers nothing";

        // The delivery note's 27 February now wins over the invoice's own 2 March, and the credit
        // note, which had no delivery date before, gets one too.
        store().fakt(doc).setDateOld(kLieferschein, day(2026, 2, 27));
        const XRechnungResult result = exportOf(doc);
        ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
        const QString &xml = result.xml;
        EXPECT_EQ(xrechElement(xml, QStringLiteral("ActualDeliveryDate")), QStringLiteral("2026-02-27")) << kind;
        QStringList ids;
        // The ID has to follow directly on the opening of a line, which keeps the document's
        // number and the tax category IDs out of the list.
        const QRegularExpression lineId(QStringLiteral("<cac:(?:Invoice|CreditNote)Line>\\s*<cbc:ID>([^<]*)</cbc:ID>"));
        // The loop has no step of its own because next() moves the iterator on.
        for (auto it = lineId.globalMatch(xml); it.hasNext();)
            ids << it.next().captured(1);
        EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2")})) << kind;
        QString report;
        EXPECT_TRUE(xrechValidates(xml, &report)) << report.toStdString() << xml.toStdString();
    }
}

TEST_F(XRechnungTest, CommissionAndDocumentDiscountStillAddUp)
{
    const qint64 doc = netDocument(kRechnung);
    FaktStruct &r = store().fakt(doc);
    // This kRabatt is a flag of the document, line::kRabatt further down a key of a single line.
    // RabProz is a double in per cent, 4.1, and not in hundredths like the VAT rates.
    r.setFlag(kRabatt, true);
    setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), 4.1);
    Dict commission = addLine(doc, 11990, 100, 1900);
    setDicStr(commission, line::kBezeich, QStringLiteral("Beratung mit Provision"));
    setDicDouble(commission, line::kProvProz, 7.5);
    setDicLong(commission, line::kRabatt, 300);
    // Shares the 7 % of the book, so it opens no further VAT group.
    Dict exempt = addLine(doc, 999, 700, 700);
    setDicStr(exempt, line::kBezeich, QStringLiteral("Porto"));
    setDicBool(exempt, line::kNoRabatt, true);
    // A rate of 0 joins 7 % and 19 %. That makes three groups, hence three discounts below, and
    // brings in the category code Z.
    Dict zeroRated = addLine(doc, 1250, 200, 0);
    setDicStr(zeroRated, line::kBezeich, QStringLiteral("Briefmarken"));
    addDownPayment(doc, 2000);
    const XRechnungResult result = exportOf(doc);
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
    // r was taken before the lines were added but refers to the stored record, so it shows the
    // sums build() has written since.
    EXPECT_EQ(xrechElement(result.xml, QStringLiteral("TaxExclusiveAmount")), decimalText(r.fSum_netto(), 2, 2));
    EXPECT_EQ(xrechElement(result.xml, QStringLiteral("TaxInclusiveAmount")), decimalText(r.fSum_brutto(), 2, 2));
    // The count runs over the whole XML, so the commission line's own discount must not turn up as
    // a further AllowanceCharge.
    EXPECT_EQ(result.xml.count(QStringLiteral("<cac:AllowanceCharge>")), 3) << "one discount per VAT rate";
    EXPECT_EQ(result.xml.count(QStringLiteral("<cbc:ID>Z</cbc:ID>")), 3) << "line, discount and breakdown at 0 %";
    QString report;
    EXPECT_TRUE(xrechValidates(result.xml, &report)) << report.toStdString() << result.xml.toStdString();
}

// The e-invoice's allowances are the discount its PDF prints. By hand: 3 %
// of 9,80 (7 %) + 12,49 (19 %) = 22,29 is 0,67; the rates' own shares
// 0,29 and 0,37 leave a cent that goes to the larger rate: 0,29 and 0,38,
// net 9,51 and 12,11, VAT 0,67 and 2,30, 24,59 gross.
TEST_F(XRechnungTest, TheAllowancesAreTheDiscountThePdfPrints)
{
    // The net prices come from the gross ones: 10.49 / 1.07 = 9.80 and 14.86 / 1.19 = 12.49.
    const qint64 doc = addDoc(kRechnung, kNetto | kRabatt);
    FaktStruct &r = store().fakt(doc);
    r.setFPersLink(5);
    r.setFZahlartLink(3);
    r.setFRech_nr(2026018);
    r.setDateOld(kRechnung, day(2026, 3, 2));
    setDicDouble(store().faktDic(doc), QStringLiteral("RabProz"), 3.0);
    setDicStr(addLine(doc, 1049, 100, 700), line::kBezeich, QStringLiteral("Fachbuch"));
    setDicStr(addLine(doc, 1486, 100, 1900), line::kBezeich, QStringLiteral("Kopierpapier"));
    const XRechnungResult result = exportOf(doc);
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join(u'\n').toStdString();
    // 9.51 + 12.11 = 21.62 net; with 0.67 + 2.30 VAT that makes 24.59. Rounding the discount per
    // rate without handing on the spare cent would give 21.63.
    EXPECT_EQ(r.fSum_netto(), 2162);
    EXPECT_EQ(r.fSum_brutto(), 2459);
    EXPECT_EQ(xrechElement(result.xml, QStringLiteral("AllowanceTotalAmount")), QStringLiteral("0.67"));
    QStringList allowances;
    // The lazy match stops at the first Amount after a block opens, and the dot must match line
    // breaks as the two stand on different lines. An element such as BaseAmount has another name
    // and is not picked up.
    const QRegularExpression amount(QStringLiteral("<cac:AllowanceCharge>.*?<cbc:Amount[^>]*>([^<]*)</cbc:Amount>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &m : amount.globalMatch(result.xml))
        allowances << m.captured(1);
    // The order counts: 7 % comes first, so the list also shows that the spare cent went to the 19
    // % share.
    EXPECT_EQ(allowances, (QStringList{QStringLiteral("0.29"), QStringLiteral("0.38")}));
    EXPECT_EQ(xrechElement(result.xml, QStringLiteral("TaxInclusiveAmount")), QStringLiteral("24.59"));
    QString report;
    EXPECT_TRUE(xrechValidates(result.xml, &report)) << report.toStdString() << result.xml.toStdString();
}

// A buyer with a VAT id of another state and lines without VAT: a tax-free
// supply within the EU, which is not sent as zero-rated goods but refused
// with a message saying what to do; a German VAT id changes nothing.
TEST_F(XRechnungTest, ATaxFreeSupplyToAnotherEuStateIsRefusedWithAReason)
{
    // The first entry spells out std::pair so that the type of the list can be deduced; the
    // second, in bare braces, takes it over.
    for (const auto &[vatId, refused] : {std::pair{"ATU12345678", true}, {"DE123456789", false}}) {
        SCOPED_TRACE(vatId);
        setDicStr(buyer, QStringLiteral("UmstId"), QString::fromLatin1(vatId));
        const qint64 doc = netDocument(kRechnung);
        // The priced lines of netDocument() bear VAT, so this line at 0 % is what makes the
        // foreign VAT id matter.
        setDicStr(addLine(doc, 1000, 200, 0), line::kBezeich, QStringLiteral("Messestand"));
        const QString problems = exportOf(doc).problems.join(u'\n');
        // The reason arrives among the problems, not in refusal. For the German id the test asks
        // just for the absence of this message.
        EXPECT_EQ(problems.contains(QStringLiteral("innergemeinschaftliche Lieferung")), refused)
            << problems.toStdString();
        if (refused) {
            EXPECT_TRUE(problems.contains(QStringLiteral("bitte als PDF senden")));
        }
    }
}

TEST_F(XRechnungTest, MissingValuesAreListedInOneBoxAndNothingIsMade)
{
    // Four values are spoilt before build(), so the totals fit the changed quantity, unlike in the
    // test of stale totals below.
    const qint64 doc = netDocument(kRechnung);
    buyer.remove(QStringLiteral("LeitwegID"));
    setPrefValueOrRemove(QStringLiteral("XRechUmstID"), Value());
    setDicStr(persAdr(0), QStringLiteral("Land"), QStringLiteral("Atlantis"));
    // Index 0 is the book line, which the message calls position 1.
    setDicLong(dicArray(store().faktDic(doc), line::kLines).at(0).toDict(), line::kAnzahl, 0);
    build(doc);
    // The prompter has to be in place before createXRechnung() shows its box. A single expect()
    // stands for a single box, though four values are wrong.
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Pflichtangabe \"Leitweg-ID oder Ihr Zeichen des Käufers (BT-10)\" fehlt"),
                 QStringLiteral("OK"));
    ClXRechnung writer;
    EXPECT_TRUE(writer.createXRechnung(store().faktDic(doc), doc).isEmpty());
    // The box says where the reference is entered.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral("„Bank und E-Rechnung“")));
    EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral("„Kopf bearbeiten …“")));
    // buildXRechnung() hands the problems back as a list, so the four can be looked for one by
    // one.
    const XRechnungResult result = writer.buildXRechnung(doc);
    EXPECT_TRUE(result.xml.isEmpty());
    const QString all = result.problems.join(u'\n');
    // The blank after "Position 1" keeps a position 10 from matching. The country's message
    // repeats the entered text, which tells an unknown country from a missing one.
    for (const char *expected : {"Umsatzsteuer-ID (BT-31)", "Land des Käufers (BT-55)\" ist ungültig: Atlantis",
                                 "Menge 0 in Position 1 ", "BT-10"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();

    // A business buyer's own reference stands in for the routing id.
    setDicStr(store().faktDic(doc), QStringLiteral("FaktIhrZeichen"), QStringLiteral("Bestellung 4711"));
    // The other three values are still wrong, so nothing more than the end of the BT-10 message
    // can be asked here.
    EXPECT_FALSE(writer.buildXRechnung(doc).problems.join(u'\n').contains(QStringLiteral("BT-10")));
}

TEST_F(XRechnungTest, GrossDocumentsAndStaleTotalsAreRefused)
{
    // Without kNetto the document is a gross one. Such a verdict on the document as a whole comes
    // in refusal, apart from the list of single problems.
    const qint64 gross = addDoc(kRechnung);
    store().fakt(gross).setFPersLink(5);
    addLine(gross, 1190, 100, 1900);
    EXPECT_TRUE(exportOf(gross).refusal.contains(QStringLiteral("nur Netto-Rechnungen")));
    EXPECT_TRUE(exportOf(gross).refusal.contains(QStringLiteral("„Darstellung“ → „Netto“")));

    const qint64 doc = netDocument(kRechnung);
    // build() is called here instead of exportOf(), which would renew the totals after the change
    // and hide the mismatch. With quantity 4 the lines give 80.00 + 56.25 = 136.25 net, while the
    // record still holds 116.25.
    build(doc);
    // A line changed after the totals were computed: the sums disagree.
    setDicLong(dicArray(store().faktDic(doc), line::kLines).at(0).toDict(), line::kAnzahl, 400);
    ClXRechnung writer;
    const XRechnungResult stale = writer.buildXRechnung(doc);
    EXPECT_TRUE(stale.xml.isEmpty());
    EXPECT_TRUE(stale.problems.join(u'\n').contains(QStringLiteral("Summenprüfung Nettosumme des Formulars")))
        << stale.problems.join(u'\n').toStdString();

    // A draft asks to be issued first.
    const qint64 draft = netDocument(kRechnung);
    // Number and date are both taken back, which leaves the document as it was before it was
    // issued.
    store().fakt(draft).setFRech_nr(0);
    store().fakt(draft).setDateOld(kRechnung, 0);
    EXPECT_TRUE(exportOf(draft).refusal.contains(QStringLiteral("„Nur fakturieren“")))
        << exportOf(draft).refusal.toStdString();

    // An empty refusal is no sign of success: for a quote both texts are empty, so a caller has to
    // look at xml as well.
    const qint64 quote = addDoc(kAngebot, kNetto);
    EXPECT_TRUE(exportOf(quote).xml.isEmpty());
    EXPECT_TRUE(exportOf(quote).refusal.isEmpty()) << "other kinds give nothing, silently";
}

} // namespace
} // namespace orv::test
