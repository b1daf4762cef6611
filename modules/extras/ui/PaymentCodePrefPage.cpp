/*
 * Builds the settings page for the beneficiary of the payment code. The page gets a check for the
 * typed texts and a function for its defaults; both take the firm's own data through
 * firmBeneficiary, so an empty field is judged by the value that stands in for it.
 */
#include "modules/extras/ui/PaymentCodePrefPage.h"

#include "core/ui/TextPrefPage.h"
#include "modules/extras/PaymentCode.h"

namespace orv {

TextPrefPage *makePaymentCodePrefPage()
{
    // An empty IBAN or name is the firm's own (page "Firma"), as typed there
    // in this visit of the window.
    const auto check = [](const QHash<QString, QString> &texts, const PrefPage::SettingText &setting) {
        PaymentCodeData data;
        data.iban = texts.value(QStringLiteral("QRCodeIBAN"));
        data.bic = texts.value(QStringLiteral("QRCodeBIC"));
        data.name = texts.value(QStringLiteral("QRCodeEmpfaenger"));
        // Has to come before the firm's data is filled in: otherwise a page left blank would be
        // refused for a fault in the firm's own bank data.
        if (data.iban.isEmpty() && data.bic.isEmpty() && data.name.isEmpty())
            return TextPrefPage::Refusal();
        // IBAN and name fall back on the firm, the BIC does not. A typed BIC with an empty IBAN is
        // thus checked together with the firm's IBAN.
        const PaymentCodeData firm = firmBeneficiary(setting);
        if (data.iban.isEmpty())
            data.iban = firm.iban;
        if (data.name.isEmpty())
            data.name = firm.name;
        const PaymentCodeFault fault = paymentCodeBeneficiaryFault(data);
        return TextPrefPage::Refusal{fault.key, fault.reason};
    };
    auto *page = new TextPrefPage(
        QStringLiteral("Zahlungscode"),
        QStringLiteral("Bankverbindung der Firma als Empfänger des Zahlungscodes (QR-Code für Überweisungen), den "
                       "das Formularfenster einer Rechnung in die Zwischenablage legt. Leere Felder für IBAN und "
                       "Name nehmen die Angaben der Seite „Firma“."),
        {{"qrCodeIBANField", "QRCodeIBAN", QStringLiteral("IBAN:")},
         {"qrCodeBICField", "QRCodeBIC", QStringLiteral("BIC:")},
         {"qrCodeEmpfaengerField", "QRCodeEmpfaenger", QStringLiteral("Name des Empfängers (höchstens 70 Zeichen):"),
          int(kPaymentCodeNameChars)}},
        check);
    // The BIC has no default here, in keeping with the check above, which does not fill it in
    // either.
    page->setDefaults([](const PrefPage::SettingText &setting) {
        const PaymentCodeData firm = firmBeneficiary(setting);
        return QHash<QString, QString>{{QStringLiteral("QRCodeIBAN"), firm.iban},
                                       {QStringLiteral("QRCodeEmpfaenger"), firm.name}};
    });
    return page;
}

} // namespace orv
