#include "modules/extras/ui/PaymentCodePrefPage.h"

#include "core/ui/TextPrefPage.h"
#include "modules/extras/PaymentCode.h"

namespace orv {

TextPrefPage *makePaymentCodePrefPage()
{
    const auto check = [](const QHash<QString, QString> &texts) {
        PaymentCodeData data;
        data.iban = texts.value(QStringLiteral("QRCodeIBAN"));
        data.bic = texts.value(QStringLiteral("QRCodeBIC"));
        data.name = texts.value(QStringLiteral("QRCodeEmpfaenger"));
        if (data.iban.isEmpty() && data.bic.isEmpty() && data.name.isEmpty())
            return QString();
        return paymentCodeBeneficiaryProblem(data);
    };
    return new TextPrefPage(
        QStringLiteral("Zahlungscode"),
        QStringLiteral("Bankverbindung der Firma als Empfänger des Zahlungscodes (QR-Code für Überweisungen), den "
                       "das Formularfenster einer Rechnung in die Zwischenablage legt."),
        {{"qrCodeIBANField", "QRCodeIBAN", QStringLiteral("IBAN:")},
         {"qrCodeBICField", "QRCodeBIC", QStringLiteral("BIC:")},
         {"qrCodeEmpfaengerField", "QRCodeEmpfaenger", QStringLiteral("Name des Empfängers (höchstens 70 Zeichen):"),
          int(kPaymentCodeNameChars)}},
        check);
}

} // namespace orv
