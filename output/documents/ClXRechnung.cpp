/*
 * Turns an invoice or credit note into the XML of an XRechnung, a UBL document. buildXRechnung
 * first refuses what cannot be sent, then reckons the figures once and lets the writers append
 * their parts to one string in a fixed order. The writers share the indent level, the currency,
 * the position and a list of problems, all of which are set before the first part is written. A
 * missing or invalid entry does not stop them, so the user learns of all such problems together,
 * and the XML is handed out only when the list is empty.
 */
#include "output/documents/ClXRechnung.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/prefs/FirmOwner.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/XmlText.h"
#include "core/time/TimeBase.h"
#include "documents/BankHandoverChecks.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "output/documents/EInvoiceCountry.h"
#include "output/documents/EInvoiceFigures.h"

#include <QRegularExpression>

namespace orv {

namespace {

// The receiver chooses its checking rules by this identifier, so it has to change together with
// the content written below.
const QString kXRechCustomization =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
const QString kXRechProfile = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");

// Trimming makes a setting of mere blanks count as missing.
QString xrechPref(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString().trimmed(); }

// Amounts are whole hundredths, so 12345 becomes 123.45, with both decimals kept.
QString xrechAmount(Amount a) { return decimalText(a, 2, 2); }

// Check and output both use this form, upper case and without spaces, so an IBAN typed in groups
// of four is accepted.
QString xrechIban(const QString &iban) { return iban.toUpper().remove(QLatin1Char(' ')); }

// The invoice date; a credit note that never was an invoice carries its own.
DayNumber xrechInvoiceDay(const FaktStruct &r)
{
    // The credit note's own day wins. Without one the invoice day is used, and a result of 0 means
    // that the document has no day at all.
    if (r.fStatus() == kGutschrift && r.dateOld(kGutschrift) != 0)
        return r.dateOld(kGutschrift);
    return r.dateOld(kRechnung);
}

// Credit notes are documents of their own kind in UBL.
QString xrechRoot(const FaktStruct &r)
{
    // The opening tag in writeHeader and the closing tag in buildXRechnung both take their name
    // from here; if they differed, the XML would not be well formed.
    return r.fStatus() == kGutschrift ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
}

// The invoice date + the payment method's term.
QString xrechDueDate(const FaktStruct &r)
{
    // The sum is kept in 64 bits until its range is checked, and only then narrowed to a day
    // number. A day beyond the range gives an empty text, which leaves the element out.
    const qint64 due = xrechInvoiceDay(r) + ZahlartView(faktcontacts::getZahlartForLink(r.fZahlartLink())).zahlfrist();
    return due > 0 && due < kFirstOpenEndDay ? isoDateText(DayNumber(due)) : QString();
}

// The document's currency as ISO 4217 code; empty when it has none.
QString xrechCurrency(const FaktStruct &r, QString *symbol)
{
    // The symbol is filled in only on the path that can fail, for the message in buildXRechnung.
    if (r.flag(kEuro))
        return QStringLiteral("EUR");
    *symbol = prefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF"))).toString().trimmed();
    // Only the form is tested, three capital letters: "CHF" passes, while "Fr." gives an empty
    // code and so a problem.
    static const QRegularExpression iso(QStringLiteral("^[A-Z]{3}$"));
    return iso.match(*symbol).hasMatch() ? *symbol : QString();
}

// The number the printed document gives the line (its running position
// among the lines with an amount), a bundle member's after its bundle's.
QString printedPosition(const Array &lines, const QString &id)
{
    const qsizetype top = id.section(u'.', 0, 0).toLongLong();
    qint64 n = 0;
    for (qsizetype j = 0; j <= top && j < lines.count(); ++j)
        if (lineCarriesAmount(lines.at(j).toDict()))
            ++n;
    const QString member = id.section(u'.', 1);
    return member.isEmpty() ? QString::number(n) : QString::number(n) + u'.' + member;
}

} // namespace

// ---------------------------------------------------------------- writers

void ClXRechnung::bracketOpen(QString &text, const QString &key)
{
    // Four spaces for each level. Nothing checks the nesting: each bracketOpen needs its
    // bracketClose with the same key, or the XML breaks and later parts are indented wrongly.
    text += QString(4 * xmlIndent, u' ') + QStringLiteral("<cac:%1>\n").arg(key);
    ++xmlIndent;
}

void ClXRechnung::bracketClose(QString &text, const QString &key)
{
    // The level goes down before the tag is written, so that the closing tag stands under its
    // opening one.
    --xmlIndent;
    text += QString(4 * xmlIndent, u' ') + QStringLiteral("</cac:%1>\n").arg(key);
}

void ClXRechnung::line(QString &text, const QString &key, const QString &value, const QString &necessary)
{
    // The last argument is the label of a mandatory entry. When it is empty, a missing value just
    // leaves the element out.
    lineAttri(text, key, value, QString(), necessary);
}

void ClXRechnung::lineAttri(QString &text, const QString &key, const QString &value, const QString &attri,
                            const QString &necessary)
{
    // Only the test for emptiness trims: the cash discount line ends in a line feed.
    const QString content = xmlText(value);
    // An empty element is never written, whether the entry is optional or mandatory; the label
    // only decides if its absence is also noted as a problem.
    if (content.trimmed().isEmpty()) {
        if (!necessary.isEmpty())
            missing(necessary);
        return;
    }
    // The attribute belongs in the opening tag only, so the closing tag uses the bare key. The
    // attribute text is inserted as it stands, without passing through xmlText.
    const QString open = attri.isEmpty() ? key : key + u' ' + attri;
    // All three values go into one arg call, so a "%1" inside the content is left alone. Chained
    // calls would replace it.
    text += QString(4 * xmlIndent, u' ') + QStringLiteral("<cbc:%1>%2</cbc:%3>\n").arg(open, content, key);
}

void ClXRechnung::missing(const QString &label)
{
    // Noting the problem is enough to hold back the XML, since buildXRechnung hands it out only
    // with an empty list.
    problems_ << QStringLiteral("Pflichtangabe \"%1\" fehlt").arg(label);
}

void ClXRechnung::invalid(const QString &label, const QString &value)
{
    // Kept apart from a missing entry, so that the user sees the rejected value in the message.
    problems_ << QStringLiteral("Angabe \"%1\" ist ungültig: %2").arg(label, value);
}

// Reads currency_, which buildXRechnung must have set before an amount is written.
QString ClXRechnung::amountAttri() const { return QStringLiteral("currencyID=\"%1\"").arg(currency_); }

void ClXRechnung::taxCategory(QString &text, const QString &key, qint64 rate)
{
    // Discounts, tax subtotals and lines all describe their tax through this method, so the same
    // rate gets the same code and percentage in each of them. A rate of 1900 is written as 19.00
    // with code S, a rate of 0 as 0.00 with code Z.
    bracketOpen(text, key);
    line(text, QStringLiteral("ID"), rate != 0 ? QStringLiteral("S") : QStringLiteral("Z"));
    line(text, QStringLiteral("Percent"), decimalText(rate, 2, 2));
    bracketOpen(text, QStringLiteral("TaxScheme"));
    line(text, QStringLiteral("ID"), QStringLiteral("VAT"));
    bracketClose(text, QStringLiteral("TaxScheme"));
    bracketClose(text, key);
}

// ---------------------------------------------------------------- parts

void ClXRechnung::writeHeader(QString &text, ClFaktur &store, qint64 fPos, const QString &currency)
{
    const FaktStruct &r = store.fakt(fPos);
    const Dict faktDic = store.faktDic(fPos);
    const Dict person = faktcontacts::persDicForLink(r.fPersLink());
    const QString root = xrechRoot(r);
    // The root name stands at several places of the head, and the one arg call fills them all, so
    // the namespace and schema location match the kind of document.
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<ubl:%1 xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:"
                           "CommonAggregateComponents-2\"\n"
                           "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\"\n"
                           "    xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:%1-2\"\n"
                           "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                           "    xsi:schemaLocation=\"urn:oasis:names:specification:ubl:schema:xsd:%1-2 "
                           "http://docs.oasis-open.org/ubl/os-UBL-2.1/xsd/maindoc/UBL-%1-2.1.xsd\">\n")
                .arg(root);
    // The root tag is written by hand and not by bracketOpen, so its level has to be set here too.
    xmlIndent = 1;
    line(text, QStringLiteral("CustomizationID"), kXRechCustomization);
    line(text, QStringLiteral("ProfileID"), kXRechProfile);
    // A number of 0 means not yet numbered. The empty text passed for it makes the line report the
    // missing invoice number.
    line(text, QStringLiteral("ID"), r.fRech_nr() != 0 ? store.rechNrText(fPos) : QString(),
         QStringLiteral("Rechnungsnummer (BT-1)"));
    const DayNumber day = xrechInvoiceDay(r);
    // Without a day there is nothing to reckon a due date from, so both dates are left out and
    // just the missing day is reported.
    if (day == 0) {
        missing(QStringLiteral("Rechnungsdatum (BT-2)"));
    } else {
        line(text, QStringLiteral("IssueDate"), isoDateText(day));
        // A credit note states its due date with the payment means.
        if (r.fStatus() != kGutschrift)
            line(text, QStringLiteral("DueDate"), xrechDueDate(r));
    }
    if (r.fStatus() == kGutschrift)
        line(text, QStringLiteral("CreditNoteTypeCode"), QStringLiteral("381"));
    else
        line(text, QStringLiteral("InvoiceTypeCode"), QStringLiteral("380"));
    line(text, QStringLiteral("DocumentCurrencyCode"), currency);
    // Public buyers give a routing id; a business buyer its own reference.
    QString reference = PersonView(person).leitwegId().trimmed();
    if (reference.isEmpty())
        reference = FakturDicView(faktDic).ihrZeichen().trimmed();
    // Only when both sources are empty is the reference missing. xRechnungProblemText looks for
    // the "(BT-10)" of this label, so the two must be changed together.
    line(text, QStringLiteral("BuyerReference"), reference,
         QStringLiteral("Leitweg-ID oder Ihr Zeichen des Käufers (BT-10)"));
    if (r.fStatus() == kGutschrift)
        writeCreditedInvoice(text, store, faktDic);
    text += u'\n';
}

void ClXRechnung::writeCreditedInvoice(QString &text, ClFaktur &store, const Dict &faktDic)
{
    // The invoice the credit note was made from (its copy), once numbered.
    const qint64 link = FakturDicView(faktDic).sourceLink();
    // The lookup answers 0 for a Link it does not know: a source since
    // removed is no reference.
    const qint64 source = link != 0 ? store.faktIdxForLink(link) : -1;
    // No reference is written in three cases: the credit note has no source, the record found is
    // not the one linked, or the source has no number yet. The comparison of links catches the
    // answer 0, which would otherwise name the first document of the store.
    if (source < 0 || store.fakt(source).f_link() != link || store.fakt(source).fRech_nr() == 0)
        return;
    const FaktStruct &invoice = store.fakt(source);
    bracketOpen(text, QStringLiteral("BillingReference"));
    bracketOpen(text, QStringLiteral("InvoiceDocumentReference"));
    line(text, QStringLiteral("ID"), store.rechNrText(source));
    // The day is optional here: an invoice without one is still referred to by its number.
    if (const DayNumber day = invoice.dateOld(kRechnung); day != 0)
        line(text, QStringLiteral("IssueDate"), isoDateText(day));
    bracketClose(text, QStringLiteral("InvoiceDocumentReference"));
    bracketClose(text, QStringLiteral("BillingReference"));
}

void ClXRechnung::writeSeller(QString &text)
{
    // Most entries here carry a label and are mandatory. The street has none, and the block for
    // the tax number is left out as a whole when that is not set.
    bracketOpen(text, QStringLiteral("AccountingSupplierParty"));
    bracketOpen(text, QStringLiteral("Party"));
    // The same e-mail setting serves as endpoint here and as contact mail further down. If it is
    // empty, two problems appear, one for each place.
    lineAttri(text, QStringLiteral("EndpointID"), sellerSetting("XRechEmail"), QStringLiteral("schemeID=\"EM\""),
              QStringLiteral("E-Mail des Verkäufers (BT-34)"));
    bracketOpen(text, QStringLiteral("PostalAddress"));
    line(text, QStringLiteral("StreetName"), sellerSetting("XRechStreet"));
    line(text, QStringLiteral("CityName"), sellerSetting("XRechOrt"), QStringLiteral("Ort (BT-37)"));
    line(text, QStringLiteral("PostalZone"), sellerSetting("XRechPLZ"), QStringLiteral("PLZ (BT-38)"));
    bracketOpen(text, QStringLiteral("Country"));
    const QString land = sellerSetting("XRechLand");
    const QString code = isoCountryCode(land);
    // A country that is given but not recognised is reported as invalid along with its text; an
    // empty one goes through the line below and is reported as missing.
    if (!land.isEmpty() && code.isEmpty())
        invalid(QStringLiteral("Land (BT-40)"), land);
    else
        line(text, QStringLiteral("IdentificationCode"), code, QStringLiteral("Land (BT-40)"));
    bracketClose(text, QStringLiteral("Country"));
    bracketClose(text, QStringLiteral("PostalAddress"));
    bracketOpen(text, QStringLiteral("PartyTaxScheme"));
    line(text, QStringLiteral("CompanyID"), xrechPref("XRechUmstID"), QStringLiteral("Umsatzsteuer-ID (BT-31)"));
    bracketOpen(text, QStringLiteral("TaxScheme"));
    line(text, QStringLiteral("ID"), QStringLiteral("VAT"));
    bracketClose(text, QStringLiteral("TaxScheme"));
    bracketClose(text, QStringLiteral("PartyTaxScheme"));
    // The test stands before the brackets, because a tax scheme group without its number would
    // otherwise remain in the XML.
    if (!xrechPref("OwnerSteuer").isEmpty()) {
        bracketOpen(text, QStringLiteral("PartyTaxScheme"));
        line(text, QStringLiteral("CompanyID"), xrechPref("OwnerSteuer"), QStringLiteral("Steuernummer (BT-32)"));
        bracketOpen(text, QStringLiteral("TaxScheme"));
        // This scheme tells the tax number apart from the VAT id above, which uses VAT in the
        // otherwise equal group.
        line(text, QStringLiteral("ID"), QStringLiteral("FC"));
        bracketClose(text, QStringLiteral("TaxScheme"));
        bracketClose(text, QStringLiteral("PartyTaxScheme"));
    }
    bracketOpen(text, QStringLiteral("PartyLegalEntity"));
    line(text, QStringLiteral("RegistrationName"), sellerSetting("XRechName"),
         QStringLiteral("Name des Verkäufers (BT-27)"));
    bracketClose(text, QStringLiteral("PartyLegalEntity"));
    bracketOpen(text, QStringLiteral("Contact"));
    line(text, QStringLiteral("Name"), sellerSetting("XRechName"), QStringLiteral("Name des Verkäufers (BT-41)"));
    line(text, QStringLiteral("Telephone"), sellerSetting("XRechTel"), QStringLiteral("Telefon des Verkäufers (BT-42)"));
    line(text, QStringLiteral("ElectronicMail"), sellerSetting("XRechEmail"),
         QStringLiteral("E-Mail des Verkäufers (BT-43)"));
    bracketClose(text, QStringLiteral("Contact"));
    bracketClose(text, QStringLiteral("Party"));
    bracketClose(text, QStringLiteral("AccountingSupplierParty"));
    text += u'\n';
}

void ClXRechnung::writeBuyer(QString &text, const Dict &person, qsizetype entry)
{
    bracketOpen(text, QStringLiteral("AccountingCustomerParty"));
    bracketOpen(text, QStringLiteral("Party"));
    // An entry counts as an e-mail address only if it contains "@". A note in the billing field
    // therefore gives way to the general mail, and if neither qualifies, the endpoint is reported
    // as missing.
    const QString billingMail = getPersAdrValue(person, adrkey::kRechEMail, entry).trimmed();
    const QString mail = getPersAdrValue(person, adrkey::kEMail, entry).trimmed();
    const QString endpoint = billingMail.contains(u'@') ? billingMail : mail;
    lineAttri(text, QStringLiteral("EndpointID"), endpoint.contains(u'@') ? endpoint : QString(),
              QStringLiteral("schemeID=\"EM\""), QStringLiteral("E-Mail des Käufers (BT-49)"));
    bracketOpen(text, QStringLiteral("PostalAddress"));
    line(text, QStringLiteral("StreetName"), getPersStrasse(person, entry));
    line(text, QStringLiteral("CityName"), getPersOrt(person, entry), QStringLiteral("Ort des Käufers (BT-52)"));
    line(text, QStringLiteral("PostalZone"), getPersPLZ(person, entry), QStringLiteral("PLZ des Käufers (BT-53)"));
    bracketOpen(text, QStringLiteral("Country"));
    const QString land = getPersLand(person, entry).trimmed();
    const QString code = isoCountryCode(land);
    // As for the seller: an unknown country is invalid, an empty one is missing.
    if (!land.isEmpty() && code.isEmpty())
        invalid(QStringLiteral("Land des Käufers (BT-55)"), land);
    else
        line(text, QStringLiteral("IdentificationCode"), code, QStringLiteral("Land des Käufers (BT-55)"));
    bracketClose(text, QStringLiteral("Country"));
    bracketClose(text, QStringLiteral("PostalAddress"));
    bracketOpen(text, QStringLiteral("PartyLegalEntity"));
    const QString name = getPersName1(person, entry).trimmed();
    line(text, QStringLiteral("RegistrationName"), name, QStringLiteral("Name des Käufers (BT-44)"));
    bracketClose(text, QStringLiteral("PartyLegalEntity"));
    // The second name line serves as the contact person, and the first stands in when it is empty.
    // With neither, the whole group is left out, even if a telephone number is known.
    const QString contact = getPersName2(person, entry).trimmed();
    if (!contact.isEmpty() || !name.isEmpty()) {
        bracketOpen(text, QStringLiteral("Contact"));
        line(text, QStringLiteral("Name"), contact.isEmpty() ? name : contact);
        line(text, QStringLiteral("Telephone"), getPersTelefon(person, entry));
        // The preference is the reverse of the endpoint's: the general mail comes first here, and
        // the billing mail only fills in.
        line(text, QStringLiteral("ElectronicMail"), mail.contains(u'@') ? mail : billingMail);
        bracketClose(text, QStringLiteral("Contact"));
    }
    bracketClose(text, QStringLiteral("Party"));
    bracketClose(text, QStringLiteral("AccountingCustomerParty"));
    text += u'\n';
}

void ClXRechnung::writeDelivery(QString &text, const FaktStruct &r)
{
    // The delivery date the printed document gives ("<FLIEFRECHDATUM").
    const DayNumber delivered = ClFaktur::deliveryDay(r);
    // Day 0 means that no delivery date is known. Leaving early avoids an empty Delivery group.
    if (delivered == 0)
        return;
    bracketOpen(text, QStringLiteral("Delivery"));
    line(text, QStringLiteral("ActualDeliveryDate"), isoDateText(delivered));
    bracketClose(text, QStringLiteral("Delivery"));
    text += u'\n';
}

void ClXRechnung::writePayment(QString &text, ClFaktur &store, qint64 fPos, const Dict &person)
{
    const FaktStruct &r = store.fakt(fPos);
    bracketOpen(text, QStringLiteral("PaymentMeans"));
    line(text, QStringLiteral("PaymentMeansCode"), QStringLiteral("58"));
    // writeHeader leaves the due date out for credit notes, so it has to be written here for them
    // and must not be for invoices.
    if (r.fStatus() == kGutschrift)
        line(text, QStringLiteral("PaymentDueDate"), xrechDueDate(r));
    // Without a number the payment reference would name none. Nothing needs reporting here, as
    // writeHeader has already noted the missing number.
    if (r.fRech_nr() != 0)
        line(text, QStringLiteral("PaymentID"),
             QStringLiteral("Kd-Nr: %1 Rech-Nr: %2").arg(PersonView(person).nr(), store.rechNrText(fPos)));
    bracketOpen(text, QStringLiteral("PayeeFinancialAccount"));
    // The IBAN is brought into its plain form before the check, and that same form is written.
    // Three results are possible: reported as invalid, reported as missing, or written.
    const QString iban = xrechIban(xrechPref("XRechKtoIBAN"));
    if (!iban.isEmpty() && !ibanValid(iban))
        invalid(QStringLiteral("IBAN des Verkäufers (BT-84)"), iban);
    else
        line(text, QStringLiteral("ID"), iban, QStringLiteral("IBAN des Verkäufers (BT-84)"));
    line(text, QStringLiteral("Name"), sellerSetting("XRechKtoInhaber"));
    bracketClose(text, QStringLiteral("PayeeFinancialAccount"));
    bracketClose(text, QStringLiteral("PaymentMeans"));
    text += u'\n';
    const ZahlartView zahlart(faktcontacts::getZahlartForLink(r.fZahlartLink()));
    const qint64 percent = zahlart.skontoProz();
    // As on paper: a credit note grants no cash discount.
    if (r.fStatus() != kGutschrift && r.flag(kSkonto) && percent != 0) {
        // The receiving side reads the cash discount from this one line. It
        // takes the amount due (BT-115) as the base unless told another:
        // after a down payment the paper reckons the discount of the whole
        // gross, so the line names that base.
        const Dict dic = store.faktDic(fPos);
        // Without a down payment this part stays empty, and the line ends after the percentage.
        const QString base = ClFaktur::sumAnzahlung(dic) != 0
                                 ? QStringLiteral("BASISBETRAG=%1#").arg(xrechAmount(r.fSum_brutto()))
                                 : QString();
        bracketOpen(text, QStringLiteral("PaymentTerms"));
        // With 14 days, 2 percent and a gross of 1190.00 after a down payment, the line reads
        // #SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=1190.00# and ends in a line feed. The
        // percentage is kept in hundredths, so 200 is 2.00.
        line(text, QStringLiteral("Note"),
             QStringLiteral("#SKONTO#TAGE=%1#PROZENT=%2#%3\n")
                 .arg(zahlart.skontofrist())
                 .arg(decimalText(percent, 2, 2), base));
        bracketClose(text, QStringLiteral("PaymentTerms"));
        text += u'\n';
    }
}

void ClXRechnung::writeAllowances(QString &text, const EInvoiceFigures &figures)
{
    // The discount is split by VAT slot, because each allowance names one tax rate. A document
    // with two rates gets two entries with the same reason text.
    for (const EInvoiceSlot &s : figures.slots) {
        if (s.allowance == 0)
            continue;
        bracketOpen(text, QStringLiteral("AllowanceCharge"));
        // The value false marks a reduction; true would turn the same amount into a surcharge.
        line(text, QStringLiteral("ChargeIndicator"), QStringLiteral("false"));
        // This text is meant for people, so it has a decimal comma: 2.5 percent gives "Rabatt 2,50
        // %". The amounts keep the point that XML needs.
        line(text, QStringLiteral("AllowanceChargeReason"),
             QStringLiteral("Rabatt %1 %").arg(QString::number(figures.discountPercent, 'f', 2).replace(u'.', u',')));
        lineAttri(text, QStringLiteral("Amount"), xrechAmount(s.allowance), amountAttri());
        taxCategory(text, QStringLiteral("TaxCategory"), s.rate);
        bracketClose(text, QStringLiteral("AllowanceCharge"));
    }
    text += u'\n';
}

void ClXRechnung::insertMwst(QString &text, const EInvoiceFigures &figures, int slot)
{
    // The slot index is the one the lines refer to in insertArtikel, so the subtotal and its lines
    // show the same rate.
    const EInvoiceSlot &s = figures.slots[std::size_t(slot)];
    bracketOpen(text, QStringLiteral("TaxSubtotal"));
    lineAttri(text, QStringLiteral("TaxableAmount"), xrechAmount(s.net), amountAttri());
    lineAttri(text, QStringLiteral("TaxAmount"), xrechAmount(s.tax), amountAttri());
    taxCategory(text, QStringLiteral("TaxCategory"), s.rate);
    bracketClose(text, QStringLiteral("TaxSubtotal"));
}

void ClXRechnung::writeTotals(QString &text, const EInvoiceFigures &figures)
{
    bracketOpen(text, QStringLiteral("TaxTotal"));
    lineAttri(text, QStringLiteral("TaxAmount"), xrechAmount(figures.tax), amountAttri());
    // The test is for a slot in use, not for a tax amount: a zero-rated slot with lines has no tax
    // but still needs its subtotal.
    for (int i = 0; i < kVatSlots; ++i)
        if (figures.slots[std::size_t(i)].used)
            insertMwst(text, figures, i);
    bracketClose(text, QStringLiteral("TaxTotal"));
    text += u'\n';
    bracketOpen(text, QStringLiteral("LegalMonetaryTotal"));
    lineAttri(text, QStringLiteral("LineExtensionAmount"), xrechAmount(figures.lineSum), amountAttri());
    lineAttri(text, QStringLiteral("TaxExclusiveAmount"), xrechAmount(figures.taxExclusive), amountAttri());
    lineAttri(text, QStringLiteral("TaxInclusiveAmount"), xrechAmount(figures.taxInclusive), amountAttri());
    // Allowances and down payment are written only when there are some. With lines of 1000.00, an
    // allowance of 20.00 and 19 percent tax, the totals run 980.00 without and 1166.20 with tax; a
    // down payment of 166.20 leaves 1000.00 payable.
    if (figures.allowanceSum != 0)
        lineAttri(text, QStringLiteral("AllowanceTotalAmount"), xrechAmount(figures.allowanceSum), amountAttri());
    if (figures.prepaid != 0)
        lineAttri(text, QStringLiteral("PrepaidAmount"), xrechAmount(figures.prepaid), amountAttri());
    lineAttri(text, QStringLiteral("PayableAmount"), xrechAmount(figures.payable), amountAttri());
    bracketClose(text, QStringLiteral("LegalMonetaryTotal"));
    text += u'\n';
}

void ClXRechnung::insertArtikel(QString &text, ClFaktur &store, const EInvoiceFigures &figures, qsizetype pos)
{
    const EInvoiceLine &l = figures.lines.at(pos);
    const QString name = dicString(l.line, line::kBezeich).trimmed();
    // The quantity is the divisor of the price below, so 0 has to leave here. No bracket is open
    // yet, so the indent level stays right for the next line.
    if (l.quantity == 0) {
        problems_ << QStringLiteral("Menge 0 in Position %1 (%2)")
                         .arg(printedPosition(dicArray(store.faktDic(fPos_), line::kLines), l.id), name);
        return;
    }
    // The price is never negative: a negative line is a negative quantity.
    const Quantity quantity = (l.amount < 0) != (l.quantity < 0) && l.amount != 0 ? -l.quantity : l.quantity;
    // The price has four decimals. Amount and quantity are both in hundredths, which cancel out,
    // so the factor 10000 alone sets the scale: 1000 for 300, that is 10.00 for 3 pieces, gives
    // 33333 or 3.3333.
    const qint64 price = dividedRounded(qAbs(l.amount) * 10000, qAbs(l.quantity));
    const bool credit = store.fakt(fPos_).fStatus() == kGutschrift;
    const QString element = credit ? QStringLiteral("CreditNoteLine") : QStringLiteral("InvoiceLine");
    bracketOpen(text, element);
    // The position the printed document shows, counted from 1.
    line(text, QStringLiteral("ID"), printedPosition(dicArray(store.faktDic(fPos_), line::kLines), l.id));
    // Quantity and element name depend on the kind of document: a credit note has its own names
    // for both the line and its quantity.
    lineAttri(text, credit ? QStringLiteral("CreditedQuantity") : QStringLiteral("InvoicedQuantity"),
              decimalText(quantity, 2, 0), QStringLiteral("unitCode=\"XPP\""));
    // The line amount is written as reckoned, not as price times quantity, which could be off by
    // the rounding of the price.
    lineAttri(text, QStringLiteral("LineExtensionAmount"), xrechAmount(l.amount), amountAttri());
    bracketOpen(text, QStringLiteral("Item"));
    line(text, QStringLiteral("Description"), dicAttrString(l.line, line::kText).text);
    line(text, QStringLiteral("Name"), name, QStringLiteral("Artikelbezeichnung (BT-153) in Position %1").arg(l.id));
    const QString number =
        dicString(store.articles.article(dicLong(l.line, line::kArtklLink)), QStringLiteral("ArtklNr")).trimmed();
    // Lines without an article number leave the whole group out, since its only entry would be
    // missing.
    if (!number.isEmpty()) {
        bracketOpen(text, QStringLiteral("SellersItemIdentification"));
        line(text, QStringLiteral("ID"), number);
        bracketClose(text, QStringLiteral("SellersItemIdentification"));
    }
    // The rate is taken from the line's slot, the same source that writeTotals uses for the
    // subtotals.
    taxCategory(text, QStringLiteral("ClassifiedTaxCategory"), figures.slots[std::size_t(l.slot)].rate);
    bracketClose(text, QStringLiteral("Item"));
    bracketOpen(text, QStringLiteral("Price"));
    lineAttri(text, QStringLiteral("PriceAmount"), decimalText(price, 4, 2), amountAttri());
    bracketClose(text, QStringLiteral("Price"));
    bracketClose(text, element);
    text += u'\n';
}

// ---------------------------------------------------------------- the document

XRechnungResult ClXRechnung::buildXRechnung(qint64 fPos)
{
    XRechnungResult result;
    ClFaktur &store = *ClFaktur::adr4c();
    // An unknown position comes back as a wholly empty result, as does a document of another kind
    // further down: neither refusal nor problems are set.
    if (fPos < 0 || fPos >= store.count())
        return result;
    const FaktStruct &r = store.fakt(fPos);
    // Gross prices would be rounded twice on the receiving side.
    if (!r.flag(kNetto)) {
        result.refusal = QStringLiteral("||Es können nur Netto-Rechnungen als XRechnung ausgegeben werden, da es sonst "
                                        "zu Rundungsfehlern kommt.||Bitte im Formular-Fenster unter „Darstellung“ "
                                        "→ „Netto“ umstellen.");
        return result;
    }
    if (r.fStatus() != kRechnung && r.fStatus() != kGutschrift)
        return result;
    // A draft has neither its number (BT-1) nor its day (BT-2) yet.
    if (r.fRech_nr() == 0 && xrechInvoiceDay(r) == 0) {
        result.refusal =
            QStringLiteral("||Die %1 ist noch nicht ausgegeben: eine E-Rechnung hat erst die ausgegebene "
                           "%1 mit ihrer Nummer und ihrem Datum.||Bitte zuerst „Nur fakturieren“ wählen.")
                .arg(r.fStatus() == kGutschrift ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"));
        return result;
    }
    // Checked before the writers start, since the buyer's part and the payment reference both read
    // from this contact.
    const Dict person = faktcontacts::persDicForLink(r.fPersLink());
    if (!person) {
        result.refusal = QStringLiteral("Empfänger fehlt");
        return result;
    }
    // The object can be used for several documents, so what the last run left behind is cleared
    // here, before any problem is noted.
    xmlIndent = 0;
    fPos_ = fPos;
    problems_.clear();
    QString symbol;
    currency_ = xrechCurrency(r, &symbol);
    if (currency_.isEmpty())
        problems_ << QStringLiteral("Die Währung \"%1\" des Formulars hat keinen ISO-Code (BT-5)").arg(symbol);
    // Reckoned once and passed to each part, so that lines, allowances and totals rest on the same
    // figures.
    const EInvoiceFigures figures = eInvoiceFigures(store, fPos);
    for (const QString &rate : figures.unknownRates)
        problems_ << QStringLiteral("Mehrwertsteuersatz nicht eingerichtet: %1").arg(rate);
    for (const QString &rule : eInvoiceSumProblems(figures, store, fPos))
        problems_ << QStringLiteral("Summenprüfung %1").arg(rule);
    if (figures.lines.isEmpty())
        problems_ << QStringLiteral("Das Formular hat keine berechnete Position");
    // Lines without VAT for a buyer with a foreign VAT id are a tax-free
    // supply within the EU, which needs its own tax category and exemption
    // reason; sending them as zero-rated goods would be wrong.
    const QString buyerVatId = PersonView(person).umstId().trimmed();
    // The prefix is compared without regard to case, so "de" counts as domestic too. One
    // zero-rated slot in use is enough for the problem.
    if (!buyerVatId.isEmpty() && !buyerVatId.startsWith(QLatin1String("DE"), Qt::CaseInsensitive))
        for (const EInvoiceSlot &s : figures.slots)
            if (s.used && s.rate == 0) {
                problems_ << QStringLiteral("Steuerfreie Lieferung an die USt-IdNr. %1 (innergemeinschaftliche "
                                            "Lieferung) wird nicht als E-Rechnung ausgegeben: bitte als PDF senden")
                                 .arg(buyerVatId);
                break;
            }

    // The index of the billing address goes by pointer into getPersAdrDic, so writeBuyer must
    // receive it after that call. Where no address record is found, the contact itself is used.
    qsizetype entry = persAdrIdxForLink(person, FakturDicView(store.faktDic(fPos)).rechAdrLink(), 0);
    const Dict billing = getPersAdrDic(person, &entry);
    QString text;
    // The schema prescribes the order of the elements, so these calls cannot be swapped: parties,
    // delivery, payment, allowances and totals come before the lines.
    writeHeader(text, store, fPos, currency_);
    writeSeller(text);
    writeBuyer(text, billing ? billing : person, entry);
    writeDelivery(text, r);
    writePayment(text, store, fPos, person);
    writeAllowances(text, figures);
    writeTotals(text, figures);
    for (qsizetype i = 0; i < figures.lines.count(); ++i)
        insertArtikel(text, store, figures, i);
    text += QStringLiteral("</ubl:%1>\n").arg(xrechRoot(r));
    // Several lines can raise the same message; the user should read it once.
    problems_.removeDuplicates();
    result.problems = problems_;
    // The text is complete even when there are problems, but it is then dropped: the caller gets
    // either the problems or the XML.
    if (problems_.isEmpty())
        result.xml = text;
    return result;
}

QString ClXRechnung::createXRechnung(const Dict &faktDic, qint64 fPos)
{
    ClFaktur &store = *ClFaktur::adr4c();
    // The position alone may point to another document by now. Comparing the record itself
    // prevents an e-invoice for the wrong one; on a mismatch the result is empty and no message is
    // shown.
    if (fPos < 0 || fPos >= store.count() || !store.faktDic(fPos).same(faktDic))
        return {};
    const XRechnungResult result = buildXRechnung(fPos);
    // At most one message appears, because a refusal returns before any problem is gathered. In
    // both cases the XML handed back is empty.
    if (!result.refusal.isEmpty())
        errorBox(result.refusal);
    else if (!result.problems.isEmpty())
        errorBox(xRechnungProblemText(result.problems));
    return result.xml;
}

QString xRechnungProblemText(const QStringList &problems)
{
    // The bar separates the lines of the message, so each problem stands on its own line.
    QString text = QStringLiteral("Die E-Rechnung (XRechnung) kann nicht erstellt werden:||") + problems.join(u'|');
    // Where the buyer's reference goes.
    if (problems.join(u' ').contains(QStringLiteral("(BT-10)")))
        text += QStringLiteral("||Die Leitweg-ID steht im Kontakt unter „Bank und E-Rechnung“, „Ihr Zeichen“ im "
                               "Formular unter „Kopf bearbeiten …“.");
    return text;
}

// The result of writeText is passed on unchanged, and no message is shown here; dealing with a
// failure is left to the caller.
int writeXRechnungFile(const QString &xml, const QString &path) { return writeText(xml, path, 0); }

} // namespace orv
