#pragma once
// The text of a SEPA credit-transfer payment code (the EPC QR code,
// version 001, UTF-8, identification SCT) for one invoice, with the firm
// as beneficiary. Another program turns it into the QR code. The text is
// refused when a banking app would refuse the code: an invalid IBAN or
// BIC, no beneficiary name or one over 70 characters, an amount outside
// 0,01 to 999 999 999,99, a remittance line over 140 characters or a
// whole code over 331 bytes.

#include "core/money/Money.h"

#include <QString>
#include <functional>

namespace orv {

// The limits of the code's format.
inline constexpr qsizetype kPaymentCodeNameChars = 70;
inline constexpr qsizetype kPaymentCodeRemittanceChars = 140;
inline constexpr qsizetype kPaymentCodeBytes = 331;

struct PaymentCodeData {
    QString bic;  // setting "QRCodeBIC"
    QString name; // setting "QRCodeEmpfaenger", else the firm's account holder or name
    QString iban; // setting "QRCodeIBAN", else the firm's IBAN
    Amount amount = 0;
    QString customerTitle; // "Firma", "Frau": left out when empty
    QString customerName;
    QString invoiceNumber; // as the invoice prints it ("1/26")
};

struct PaymentCodeText {
    QString text;  // lines ended by a line feed; empty when refused
    QString error; // why it was refused (for the box)
};

PaymentCodeText paymentCodeText(const PaymentCodeData &data);

// What is wrong with the beneficiary's bank data (IBAN, BIC, name) of
// the data, for the box; empty when a code can be made from them.
QString paymentCodeBeneficiaryProblem(const PaymentCodeData &data);
// The same with the beneficiary's setting it concerns ("QRCodeIBAN",
// "QRCodeBIC" or "QRCodeEmpfaenger"), for the settings page.
struct PaymentCodeFault {
    QString key;
    QString reason;
};
PaymentCodeFault paymentCodeBeneficiaryFault(const PaymentCodeData &data);

// The firm's beneficiary settings; an IBAN or name left empty there is
// the firm's own from the page "Firma" (its IBAN, its account holder or
// else its name).
PaymentCodeData paymentCodeBeneficiary();

// What the page "Firma" gives where the beneficiary settings are empty:
// IBAN and name (the BIC has no field there).
PaymentCodeData firmBeneficiary();
// The same from the settings as the reader gives them (trimmed here).
PaymentCodeData firmBeneficiary(const std::function<QString(const QString &key)> &setting);

} // namespace orv
