/*
 * Builds a fixed-width text from the marked documents: a header line, then one detail line for
 * each VAT slot with an amount. The sender is read from the preferences and checked for column
 * widths, and buildBagClearing repeats that check before it touches a document. The column helpers
 * answer nothing when a value does not fit, and such a misfit discards the whole result, leaving
 * only an error text. Sums and counts grow along with the details, so the header is put together
 * last although it stands first.
 */
#include "modules/extras/BagClearing.h"

#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"

#include <QDate>
#include <optional>

namespace orv {

namespace {

constexpr int kBagSlots = 7;
const QString kCrLf = QStringLiteral("\r\n");

// A whole number right-aligned with zeros, or nothing when it is negative
// or wider than the column.
std::optional<QString> bagDigits(qint64 value, int width)
{
    // rightJustified pads but does not cut, so the length shows a misfit: at width 5, 123 becomes
    // 00123, while 123456 stays six long and is refused.
    const QString text = QString::number(value).rightJustified(width, QLatin1Char('0'));
    // The sign needs its own test: -12 would be padded to 00-12 and pass by length.
    if (value < 0 || text.size() != width)
        return std::nullopt;
    return text;
}

// A text left-aligned with blanks to the width in bytes of the file's
// encoding (UTF-8: an umlaut takes two), or nothing when it is wider.
std::optional<QString> bagText(const QString &value, int width)
{
    const qsizetype bytes = value.toUtf8().size();
    if (bytes > width)
        return std::nullopt;
    // The padding counts bytes, not characters: "Müller" has 6 characters but 7 bytes, so at width
    // 10 it gets 3 blanks.
    return value + QString(width - bytes, QLatin1Char(' '));
}

// Day 0 is 1 January 1904, so day 31 is 1 February 1904.
QDate bagDate(DayNumber day) { return QDate(1904, 1, 1).addDays(day); }

QString bagBlanks(int n) { return QString(n, QLatin1Char(' ')); }

bool fiveDigits(const QString &text)
{
    if (text.size() != 5)
        return false;
    // isDigit also accepts digits of other scripts; the limit of 127 keeps to 0 to 9.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

QString prefTextOf(const QString &key) { return prefObject(key, Value()).toString(); }

} // namespace

BagSender bagSenderFromPrefs()
{
    // Only the number is trimmed, because a stray blank would break the test for exactly five
    // digits.
    return {prefTextOf(QStringLiteral("BAGMitgliedsNr")).trimmed(), prefTextOf(QStringLiteral("BAGName")),
            prefTextOf(QStringLiteral("BAGTelefon"))};
}

// Reports the first fault found, with the preference key it belongs to. Name and telephone are
// tested for length only, so empty ones pass.
BagSenderFault bagSenderFault(const BagSender &sender)
{
    if (!fiveDigits(sender.memberNumber))
        return {
            QStringLiteral("BAGMitgliedsNr"),
            QStringLiteral("|Die BAG-Mitgliedsnummer (Einstellungen, Seite „BAG-Abrechnung“) muss fünfstellig sein.")};
    if (!bagText(sender.name, kBagNameBytes))
        return {QStringLiteral("BAGName"),
                QStringLiteral("|Der BAG-Name (Einstellungen, Seite „BAG-Abrechnung“) darf höchstens %1 Stellen "
                               "lang sein; ein Umlaut zählt doppelt.")
                    .arg(kBagNameBytes)};
    if (!bagText(sender.telephone, kBagTelephoneBytes))
        return {
            QStringLiteral("BAGTelefon"),
            QStringLiteral("|Die BAG-Telefonnummer (Einstellungen, Seite „BAG-Abrechnung“) darf höchstens %1 Stellen "
                           "lang sein; ein Umlaut zählt doppelt.")
                .arg(kBagTelephoneBytes)};
    return {};
}

QString bagSenderProblem(const BagSender &sender) { return bagSenderFault(sender).reason; }

BagClearingFile buildBagClearing(const ClFaktur &store, const BagSender &sender, DayNumber today)
{
    BagClearingFile file;
    // Starts over with an empty file, so that no exported positions of earlier documents remain
    // beside the error.
    const auto refuse = [&file](const QString &message) {
        file = BagClearingFile();
        file.error = message;
        return file;
    };
    if (const QString problem = bagSenderProblem(sender); !problem.isEmpty())
        return refuse(problem);
    const QString own = sender.memberNumber;
    // Both can be unpacked without a test, since the sender check above has tried the same widths.
    const QString name = *bagText(sender.name, kBagNameBytes);
    const QString phone = *bagText(sender.telephone, kBagTelephoneBytes);

    Amount invoiceSum = 0, creditSum = 0;
    qint64 invoiceLines = 0, creditLines = 0;
    QString details;
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &f = store.fakt(i);
        if (!f.mark() || store.isDeleted(i) || f.flag(kBagBezahlt))
            continue;
        // A credit date decides the kind, even if the document has an invoice date too.
        const bool credit = f.dateOld(kGutschrift) != 0;
        const DayNumber day = credit ? f.dateOld(kGutschrift) : f.dateOld(kRechnung);
        // A document without a date or, below, a customer without a number is passed over
        // silently; a missing customer record stops the whole export.
        if (day == 0)
            continue;
        const Dict faktDic = store.faktDic(i);
        const Dict customer = faktcontacts::persDicForLink(f.fPersLink());
        if (!customer)
            return refuse(QStringLiteral("Kunde fehlt"));
        const qint64 customerNumber = PersonView(customer).zurvBagNr();
        if (customerNumber == 0)
            continue;
        const std::optional<QString> theirs = bagDigits(customerNumber, 5);
        const QString document = dicString(faktDic, QStringLiteral("Name"));
        if (!theirs)
            return refuse(QStringLiteral("|Die BAG-Nummer %1 des Kunden „%2“ ist nicht fünfstellig. Es wurde nichts "
                                         "exportiert.")
                              .arg(customerNumber)
                              .arg(document));
        const qint64 discount =
            credit ? 0 : ZahlartView(faktcontacts::getZahlartForLink(f.fZahlartLink())).skontoProz();
        const QDate date = bagDate(day);
        // Counted from the document's date: 1 March gives 15 March with kSkonto and 5 April
        // without.
        const QDate due = date.addDays(f.flag(kSkonto) ? 14 : 35);
        // This and the discount text are tested only in the slot loop, so a misfit matters only if
        // there is an amount to write.
        const std::optional<QString> number = bagDigits(credit ? f.fFakt_nr() : f.fRech_nr(), 10);
        // No discount is written as 999. A discount of 1000 or more does not fit three digits and
        // refuses the export.
        const std::optional<QString> discountText =
            discount == 0 ? std::optional(QStringLiteral("999")) : bagDigits(discount, 3);
        for (int slot = 0; slot < kBagSlots; ++slot) {
            const Amount gross = ClFaktur::getMwstBrutto(faktDic, slot);
            if (gross == 0)
                continue;
            const Amount payable = credit ? gross : amountTimesQuantity(gross, 10000 - discount);
            const std::optional<QString> grossText = bagDigits(gross, 8);
            const std::optional<QString> payableText = bagDigits(payable, 8);
            const std::optional<QString> rate = bagDigits(vatRateOfSlot(slot), 4);
            if (!grossText || !payableText || !rate || !number || !discountText)
                return refuse(QStringLiteral("|Ein Betrag, Prozentsatz oder die Nummer von „%1“ passt nicht in "
                                             "die BAG-Abrechnung. Es wurde nichts exportiert.")
                                  .arg(document));
            // The kind also turns the parties round: with own number 12345 and customer 678, an
            // invoice starts 8112345 00678 and a credit 8500678 12345.
            QString line =
                credit ? QStringLiteral("85") + *theirs + u' ' + own : QStringLiteral("81") + own + u' ' + *theirs;
            // Each detail line comes to 80 characters: 13 for kind and parties, 13 for gross and
            // rate, 12 for discount and payable, 12 for the dates, 10 for the number and 20 for
            // blanks and the credit mark. A changed column shifts all that follow it.
            line += u' ' + *grossText + *rate + u' ' + *discountText + *payableText + bagBlanks(3) +
                    date.toString(QStringLiteral("ddMMyy")) + due.toString(QStringLiteral("ddMMyy")) + *number +
                    bagBlanks(3) + (credit ? QStringLiteral("52") : bagBlanks(2)) + bagBlanks(12);
            details += line + kCrLf;
            if (credit) {
                creditSum += gross;
                ++creditLines;
            } else {
                invoiceSum += gross;
                ++invoiceLines;
            }
        }
        // A position in the store, not a document number, so it holds only while the store keeps
        // its order.
        file.exported.append(i);
    }
    // Single amounts that fit can still add up to more than ten digits, so the totals are tested
    // again.
    const std::optional<QString> invoiceSumText = bagDigits(invoiceSum, 10);
    const std::optional<QString> creditSumText = bagDigits(creditSum, 10);
    const std::optional<QString> invoiceCount = bagDigits(invoiceLines, 6);
    const std::optional<QString> creditCount = bagDigits(creditLines, 6);
    if (!invoiceSumText || !creditSumText || !invoiceCount || !creditCount)
        return refuse(QStringLiteral("|Die Summen sind zu groß für eine BAG-Abrechnung. Bitte weniger Formulare "
                                     "markieren."));
    // Name and telephone are padded by bytes, so the closing member number starts at a fixed byte,
    // though at an earlier character when there are umlauts.
    const QString header = QStringLiteral("12") + own + u' ' + *invoiceSumText + u' ' + *invoiceCount + u' ' +
                           *creditSumText + u' ' + *creditCount + QStringLiteral(" 50 ") +
                           bagDate(today).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" EUR  ") + name +
                           phone + u' ' + own;
    file.text = header + kCrLf + details;
    file.detailLines = invoiceLines + creditLines;
    return file;
}

} // namespace orv
