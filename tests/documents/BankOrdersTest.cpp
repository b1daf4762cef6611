// The payment orders of the hand-over to the bank and the SEPA files made
// of them: the sub types' schemes and flags, the values each order carries
// (umlauts written out, a German bank code dropped, the mandate), and two
// debits and one transfer written as pain.008 and pain.001 and read back:
// counts, sums, mandates and accounts.

#include "documents/BankOrders.h"
#include "core/record/Accessors.h"
#include "documents/BankHandoverChecks.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/SepaFiles.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <QMap>
#include <QXmlStreamReader>

namespace orv::test {
namespace {

// The expected values are spelled out row by row because no column follows from another: 42 and 43
// are both COR1 yet differ in the flag, and 38 and 42 share flag and sequence but not the scheme.
// A new sub type needs a row of its own.
TEST(BankOrders, SubTypesCodesAndTexts)
{
    const struct {
        int subType;
        const char *scheme;
        bool flag;
        const char *sequence;
    } cases[] = {{34, "CORE", false, "OOFF"}, {37, "B2B", true, "OOFF"},   {38, "CORE", false, "RCUR"},
                 {41, "B2B", true, "RCUR"},   {42, "COR1", false, "RCUR"}, {43, "COR1", true, "RCUR"}};
    for (const auto &c : cases) {
        EXPECT_EQ(sepaScheme(c.subType), QLatin1String(c.scheme)) << c.subType;
        EXPECT_EQ(bankXFlag(c.subType), c.flag) << c.subType;
        EXPECT_EQ(sepaSequenceType(c.subType), QLatin1String(c.sequence)) << c.subType;
    }
    // A capital umlaut becomes a capital and a small letter, so "Ärger" gives "Aerger" and not
    // "AErger"; ß becomes "ss".
    EXPECT_EQ(transliterateUmlauts(QStringLiteral("Müßig Ärger Öl Übel")), QStringLiteral("Muessig Aerger Oel Uebel"));
    // Ampersand, angle brackets and the dash are dropped, and the blanks left around them shrink
    // to one: "Jörg & Söhne" gives "Joerg Soehne". Dot and slash stay, so a document number such
    // as 5/26 remains readable.
    EXPECT_EQ(sepaText(QStringLiteral("Jörg & Söhne <GmbH> – Nr. 5/26"), 70),
              QStringLiteral("Joerg Soehne GmbH Nr. 5/26"));
    // The second argument is the greatest length: 200 characters are cut to 140, not refused.
    EXPECT_EQ(sepaText(QString(200, u'x'), 140).size(), 140);
    // Small letters and blanks are accepted, as with IBANs. DE97 differs from the valid DE98 in
    // the check digits alone, so a test of length or pattern would not be enough to refuse it. An
    // empty identifier is invalid.
    EXPECT_TRUE(creditorIdValid(QStringLiteral("DE98ZZZ09999999999")));
    EXPECT_TRUE(creditorIdValid(QStringLiteral("de98 zzz0 9999 9999 99")));
    EXPECT_FALSE(creditorIdValid(QStringLiteral("DE97ZZZ09999999999")));
    EXPECT_FALSE(creditorIdValid(QString()));
}

class SepaFilesTest : public DocumentsTest {
protected:
    // Payment method 1 allows 14 days; document() links to it, and the due day of an order is
    // counted from it.
    SepaFilesTest() { addZahlart(1, 14); }
    // Adds a contact with account and mandate and a document pointing to it, complete enough for
    // the hand-over checks to find nothing. The link must be new within a test, because addPerson
    // appends without looking for an existing contact. The numbers derive from it: link 31 gives
    // document number 131 and invoice number 231.
    qint64 document(int kind, qint64 personLink, const QString &name, const QString &iban, Amount gross)
    {
        const Dict p = addPerson(personLink, name);
        setDicStr(p, QStringLiteral("Konto"), iban);
        setDicStr(p, QStringLiteral("MandatId"), QStringLiteral("MANDAT-%1").arg(personLink));
        setDicDate(p, QStringLiteral("MandatDatum"), dateOfDayNumber(day(2025, 6, 30)));
        const qint64 i = addDoc(kind, day(2026, 3, 2), qint32(100 + personLink), qint32(200 + personLink));
        FaktStruct &r = store().fakt(i);
        r.setFPersLink(qint32(personLink));
        r.setFZahlartLink(1);
        r.setFlag(kEuro, true);
        r.setFSum_brutto(gross);
        return i;
    }
    // Just the sub type varies between tests. The umlauts in purposeDebit let a test see that the
    // purpose is written out in plain letters on its way into the order.
    BankHandoverSettings settings(int subType) const
    {
        BankHandoverSettings s;
        s.subType = subType;
        s.ownAccount = QStringLiteral("DE89370400440532013000");
        s.creditorId = QStringLiteral("DE98ZZZ09999999999");
        s.purposeDebit = QStringLiteral("Rechnung für Müller");
        s.purposeCredit = QStringLiteral("Gutschrift");
        return s;
    }
};

// Every element's text by path, and the Ccy attribute seen.
QMap<QString, QStringList> readSepa(const QString &xml, QString *ns)
{
    QMap<QString, QStringList> values;
    QXmlStreamReader reader(xml);
    QStringList path;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The path is empty just at the root element, so the namespace reported is that of the
            // whole document.
            if (path.isEmpty())
                *ns = reader.namespaceUri().toString();
            path << reader.name().toString();
            if (reader.attributes().hasAttribute(QStringLiteral("Ccy")))
                values[QStringLiteral("Ccy")] << reader.attributes().value(QStringLiteral("Ccy")).toString();
        } else if (reader.isEndElement()) {
            // Taking the element off at its end keeps the path equal to the elements open now;
            // siblings would otherwise be filed below each other.
            path.removeLast();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // The first two names, the root and the message element, are cut off, so
            // "GrpHdr/NbOfTxs" is the same key in pain.008 and pain.001. Repeated elements add to
            // one list in file order, which lets the tests compare the values of several payments
            // at once. An element without text leaves no entry.
            values[path.mid(2).join(u'/')] << reader.text().toString();
        }
    }
    // The loop also ends at a parse error, so without this check a broken file would look like a
    // short one.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return values;
}

TEST_F(SepaFilesTest, TwoDebitsAndOneTransferAsPainFiles)
{
    // The account is entered with blanks here; the file must carry it without them.
    const qint64 first =
        document(kRechnung, 11, QStringLiteral("Jürgen Weiß"), QStringLiteral("DE89 3704 0044 0532 0130 00"), 11900);
    // Eight digits are a German bank code and no BIC, so the order's bic has to stay empty. The
    // second contact's BIC in small letters is taken and put into capitals.
    setDicStr(faktcontacts::persDicForLink(11), QStringLiteral("BLZ"), QStringLiteral("37040044"));
    const qint64 second =
        document(kRechnung, 12, QStringLiteral("Anna Bauer"), QStringLiteral("AT611904300234573201"), 5050);
    setDicStr(faktcontacts::persDicForLink(12), QStringLiteral("BLZ"), QStringLiteral("bkauatwwxxx"));
    const qint64 credit =
        document(kGutschrift, 13, QStringLiteral("Otto Groß"), QStringLiteral("NL91ABNA0417164300"), 2500);
    // Returns the purpose as it is, so what changes in the order's text comes from makeBankOrder
    // itself.
    const auto expand = [](const QString &text, qint64) { return text; };

    const BankOrder a = makeBankOrder(store(), first, settings(42), expand);
    const BankOrder b = makeBankOrder(store(), second, settings(42), expand);
    // The credit note gets the same debit sub type as the invoices and still becomes a transfer:
    // the kind of document decides the direction.
    const BankOrder c = makeBankOrder(store(), credit, settings(42), expand);
    // The order's values: name and purpose without umlauts, the numeric
    // bank code left out, the mandate, the due day.
    EXPECT_EQ(a.name, QStringLiteral("Juergen Weiss"));
    EXPECT_EQ(a.bic, QString());
    EXPECT_FALSE(a.transfer);
    EXPECT_EQ(a.purpose, QStringLiteral("Rechnung fuer Mueller"));
    // The order keeps the scheme of sub type 42. The change to CORE shows up in the written file,
    // checked further down.
    EXPECT_EQ(a.scheme, QStringLiteral("COR1"));
    EXPECT_EQ(a.amount, 11900);
    EXPECT_EQ(a.mandateId, QStringLiteral("MANDAT-11"));
    EXPECT_EQ(bankDateText(a.mandateDay), QStringLiteral("30.06.2025"));
    // 2 March plus the 14 days of payment method 1.
    EXPECT_EQ(bankDateText(a.dueDay), QStringLiteral("16.03.2026"));
    EXPECT_EQ(b.bic, QStringLiteral("BKAUATWWXXX"));
    EXPECT_TRUE(c.transfer);

    const QDateTime created(QDate(2026, 3, 2), QTime(10, 0));
    const SepaInitiator firm{QStringLiteral("Bürobedarf Schreiber GmbH"), QStringLiteral("DE89370400440532013000"),
                             QStringLiteral("DE98ZZZ09999999999")};
    QString ns;
    const QMap<QString, QStringList> debits =
        readSepa(sepaDirectDebitXml({a, b}, firm, QStringLiteral("M1"), created), &ns);
    EXPECT_EQ(ns, QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.08"));
    EXPECT_EQ(debits.value(QStringLiteral("GrpHdr/NbOfTxs")), QStringList{QStringLiteral("2")});
    // 11900 + 5050 = 16950 cents, written with a dot and two decimals whatever the German style
    // used elsewhere in the program.
    EXPECT_EQ(debits.value(QStringLiteral("GrpHdr/CtrlSum")), QStringList{QStringLiteral("169.50")});
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/InstdAmt")),
              (QStringList{QStringLiteral("119.00"), QStringLiteral("50.50")}));
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/MndtId")),
              (QStringList{QStringLiteral("MANDAT-11"), QStringLiteral("MANDAT-12")}));
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/DtOfSgntr")),
              (QStringList{QStringLiteral("2025-06-30"), QStringLiteral("2025-06-30")}));
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/DbtrAcct/Id/IBAN")),
              (QStringList{QStringLiteral("DE89370400440532013000"), QStringLiteral("AT611904300234573201")}));
    // One entry for two debits, since the first has no BIC. The values are not padded, so a
    // position in this list does not tell which payment it belongs to.
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/DbtrAgt/FinInstnId/BICFI")),
              QStringList{QStringLiteral("BKAUATWWXXX")});
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/PmtTpInf/LclInstrm/Cd")), QStringList{QStringLiteral("CORE")})
        << "banks take no COR1 any more";
    // A single date for two debits: orders with the same due day share one PmtInf block, and the
    // scheme and creditor identifier also stand there once.
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/ReqdColltnDt")), QStringList{QStringLiteral("2026-03-16")});
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id")),
              QStringList{QStringLiteral("DE98ZZZ09999999999")});
    EXPECT_EQ(debits.value(QStringLiteral("PmtInf/DrctDbtTxInf/Dbtr/Nm")),
              (QStringList{QStringLiteral("Juergen Weiss"), QStringLiteral("Anna Bauer")}));

    // In a transfer the roles turn round: the firm's account is now the debtor's, and the customer
    // stands as creditor with name and IBAN.
    const QMap<QString, QStringList> transfers =
        readSepa(sepaCreditTransferXml({c}, firm, QStringLiteral("M2"), created), &ns);
    EXPECT_EQ(ns, QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"));
    EXPECT_EQ(transfers.value(QStringLiteral("GrpHdr/NbOfTxs")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(transfers.value(QStringLiteral("GrpHdr/CtrlSum")), QStringList{QStringLiteral("25.00")});
    EXPECT_EQ(transfers.value(QStringLiteral("PmtInf/CdtTrfTxInf/Amt/InstdAmt")), QStringList{QStringLiteral("25.00")});
    EXPECT_EQ(transfers.value(QStringLiteral("PmtInf/CdtTrfTxInf/CdtrAcct/Id/IBAN")),
              QStringList{QStringLiteral("NL91ABNA0417164300")});
    EXPECT_EQ(transfers.value(QStringLiteral("PmtInf/DbtrAcct/Id/IBAN")),
              QStringList{QStringLiteral("DE89370400440532013000")});
    EXPECT_EQ(transfers.value(QStringLiteral("PmtInf/CdtTrfTxInf/Cdtr/Nm")), QStringList{QStringLiteral("Otto Gross")});
    EXPECT_EQ(transfers.value(QStringLiteral("Ccy")), QStringList{QStringLiteral("EUR")});
}

// Each order asks for what is still due: a down payment received is not
// collected again, one paid to a supplier not paid again, and a credit
// note, which prints no cash discount, is paid out whole without a
// question about one.
TEST_F(SepaFilesTest, EveryOrderAsksForWhatIsStillDue)
{
    // Eight days and 200 hundredths of a percent, that is 2 %. On 399000 cents this would be 7980,
    // the 79,80 that must not come off the credit note.
    addZahlart(2, 14, 8, 200);
    const struct {
        int kind;
        Amount gross, down, amount;
    } cases[] = {{kRechnung, 132795, 50000, 82795},   // 1.327,95 - 500,00
                 {kBestellung, 45934, 10000, 35934},  // 459,34 - 100,00
                 {kGutschrift, 399000, 0, 399000}};   // 3.990,00, not less 79,80
    // Counted up before use, so the three cases get contacts 21, 22 and 23.
    qint64 link = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const qint64 i = document(c.kind, ++link, QStringLiteral("Kunde"), QStringLiteral("DE89370400440532013000"),
                                  c.gross);
        store().fakt(i).setFZahlartLink(2);
        // The discount flag is set for the credit note alone, the case in which it must have no
        // effect on the amount.
        store().fakt(i).setFlag(kSkonto, c.kind == kGutschrift);
        if (c.down != 0) {
            const Dict payment = Dict::make();
            setDicLong(payment, QStringLiteral("Betrag"), c.down);
            dicArray(store().faktDic(i), QStringLiteral("AnzahlungArray")).append(Value(payment));
        }
        TestPrompter boxes; // an unexpected question fails the case
        // No expand function is given; the amount does not depend on the purpose text.
        EXPECT_EQ(makeBankOrder(store(), i, settings(38), {}).amount, c.amount);
        // The checks and the order must reach the same amount, or a document could be checked for
        // one sum and handed over with another.
        EXPECT_EQ(bankHandoverAmount(store(), i), c.amount);
    }
}

// A document marked done is settled: handing it over again would collect
// (or pay) its money twice, so it is named with the payment booked for it.
TEST_F(SepaFilesTest, ADocumentMarkedDoneIsNamedWithItsPayment)
{
    const qint64 i = document(kRechnung, 31, QStringLiteral("Jürgen Weiß"), QStringLiteral("DE89370400440532013000"),
                              59500);
    setDicStr(store().faktDic(i), QStringLiteral("Name"), QStringLiteral("Jürgen Weiß"));
    // Without the flag the document passes, so the problem found below comes from kErledigt alone.
    EXPECT_TRUE(bankHandoverProblems(store(), i).isEmpty());
    store().fakt(i).setFlag(kErledigt, true);
    const auto payment = [](qint64) { return QStringLiteral("Zahlung vom 18.12.26 über 595,00 (Buchung Nr. 7)"); };
    const QList<BankProblem> problems = bankHandoverProblems(store(), i, payment);
    ASSERT_EQ(problems.size(), 1);
    // 231 is the invoice number, 200 + 31, not the document number 131; 26 is the year. The text
    // from the payment callback is appended after a single bar.
    EXPECT_EQ(problems.first().message, QStringLiteral("Rechnung Nr. 231/26||Jürgen Weiß||ist erledigt und bezahlt:|"
                                                       "Zahlung vom 18.12.26 über 595,00 (Buchung Nr. 7)"));
    EXPECT_FALSE(problems.first().handedOver) << "no \"Nochmal\" for a settled document";
}

} // namespace
} // namespace orv::test
