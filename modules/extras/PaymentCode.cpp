/*
 * Turns the beneficiary settings and one invoice's amount, customer and number into the lines of a
 * payment code. The beneficiary is read from its own settings, with gaps filled from the firm's.
 * paymentCodeText then checks bank data, amount, remittance text and byte length in that order,
 * and the first problem ends it with an error and no text. The bank data check is a function of
 * its own, so a settings page can apply the same rules.
 */
#include "modules/extras/PaymentCode.h"

#include "core/record/PrefAccessors.h"
#include "documents/BankHandoverChecks.h"

#include <QStringList>

namespace orv {

namespace {

constexpr Amount kLargestPaymentCodeAmount = 99999999999; // 999 999 999,99

// Brings an IBAN or BIC typed in blocks into the form the code carries: "de12 3456" becomes
// "DE123456".
QString compact(const QString &text) { return text.toUpper().remove(QLatin1Char(' ')); }

QString prefText(const QString &key) { return prefObject(key, Value()).toString().trimmed(); }

} // namespace

// Leaves the BIC empty and the amount at 0. The account holder wins over the firm's name, which is
// read only when the holder is blank after trimming.
PaymentCodeData firmBeneficiary(const std::function<QString(const QString &key)> &setting)
{
    PaymentCodeData data;
    data.iban = setting(QStringLiteral("XRechKtoIBAN")).trimmed();
    data.name = setting(QStringLiteral("XRechKtoInhaber")).trimmed();
    if (data.name.isEmpty())
        data.name = setting(QStringLiteral("OwnerFirma")).trimmed();
    return data;
}

PaymentCodeData firmBeneficiary() { return firmBeneficiary(prefText); }

PaymentCodeData paymentCodeBeneficiary()
{
    const PaymentCodeData firm = firmBeneficiary();
    PaymentCodeData data;
    data.bic = prefText(QStringLiteral("QRCodeBIC"));
    data.name = prefText(QStringLiteral("QRCodeEmpfaenger"));
    data.iban = prefText(QStringLiteral("QRCodeIBAN"));
    // IBAN and name fall back separately, so a beneficiary name of its own can stand beside the
    // firm's IBAN. The BIC is not filled in here.
    if (data.iban.isEmpty())
        data.iban = firm.iban;
    if (data.name.isEmpty())
        data.name = firm.name;
    return data;
}

// Tests IBAN, BIC and name in that order and reports only the first fault; a result with both
// strings empty means there is none.
PaymentCodeFault paymentCodeBeneficiaryFault(const PaymentCodeData &data)
{
    if (!ibanValid(data.iban))
        return {QStringLiteral("QRCodeIBAN"),
                QStringLiteral("|Die IBAN des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“ oder „Firma“) "
                               "fehlt oder ist ungültig.")};
    if (!bicValid(data.bic))
        return {QStringLiteral("QRCodeBIC"),
                QStringLiteral(
                    "|Die BIC des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“) fehlt oder ist ungültig.")};
    if (data.name.isEmpty() || data.name.size() > kPaymentCodeNameChars)
        return {QStringLiteral("QRCodeEmpfaenger"),
                QStringLiteral("|Der Name des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“ oder „Firma“) "
                               "fehlt oder ist länger als %1 Zeichen.")
                    .arg(kPaymentCodeNameChars)};
    return {};
}

QString paymentCodeBeneficiaryProblem(const PaymentCodeData &data) { return paymentCodeBeneficiaryFault(data).reason; }

PaymentCodeText paymentCodeText(const PaymentCodeData &data)
{
    if (const QString problem = paymentCodeBeneficiaryProblem(data); !problem.isEmpty())
        return {{}, problem};
    // The amount counts cents. Being at least 1, it leaves no negative remainder when it is split
    // below: 12305 gives "EUR123.05".
    if (data.amount < 1 || data.amount > kLargestPaymentCodeAmount)
        return {{}, QStringLiteral("|Der Betrag muss zwischen 0,01 und 999.999.999,99 Euro liegen.")};
    // A customer without title starts the line with the name, not a blank.
    QStringList parts{data.customerTitle.trimmed(), data.customerName.trimmed(),
                      QStringLiteral("RN %1 Dienstleistung").arg(data.invoiceNumber)};
    // Drops empty parts so that the join sets no leading or double blank: title "Firma", no name
    // and number "1/26" give "Firma RN 1/26 Dienstleistung".
    parts.removeAll(QString());
    const QString remittance = parts.join(QLatin1Char(' '));
    if (remittance.size() > kPaymentCodeRemittanceChars)
        return {{},
                QStringLiteral("|Der Verwendungszweck „%1“ ist %2 Zeichen lang; ein Zahlungscode erlaubt höchstens "
                               "%3. Bitte Titel oder Namen des Kunden kürzen.")
                    .arg(remittance)
                    .arg(remittance.size())
                    .arg(kPaymentCodeRemittanceChars)};
    // The amount always with a point, whatever the locale.
    const QString amount =
        QStringLiteral("EUR%1.%2").arg(data.amount / 100).arg(int(data.amount % 100), 2, 10, QLatin1Char('0'));
    // A line's position gives it its meaning, so the two empty lines have to stay although nothing
    // fills them.
    const QStringList lines = {
        QStringLiteral("BCD"),
        QStringLiteral("001"),
        QStringLiteral("1"),
        QStringLiteral("SCT"),
        compact(data.bic),
        data.name,
        compact(data.iban),
        amount,
        QString(), // purpose code
        QString(), // structured reference
        remittance,
    };
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Umlauts take two bytes or more: the limits in characters alone do not
    // keep the code within its bytes.
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > kPaymentCodeBytes)
        return {{},
                QStringLiteral("|Der Zahlungscode wäre %1 Bytes lang; erlaubt sind höchstens %2. Bitte den Namen "
                               "des Zahlungsempfängers oder des Kunden kürzen.")
                    .arg(bytes)
                    .arg(kPaymentCodeBytes)};
    return {text, {}};
}

} // namespace orv
