#pragma once
// The text of a SEPA credit-transfer payment code (the EPC QR code,
// version 001, UTF-8, identification SCT) for one invoice, with the firm
// as beneficiary. Another program turns it into the QR code. The text is
// refused when a banking app would refuse the code: an invalid IBAN or
// BIC, no beneficiary name, an amount outside 0,01 to 999 999 999,99.

#include "core/money/Money.h"

#include <QString>

namespace orv {

struct PaymentCodeData {
    QString bic;  // setting "QRCodeBIC"
    QString name; // setting "QRCodeEmpfaenger"
    QString iban; // setting "QRCodeIBAN"
    Amount amount = 0;
    QString customerTitle;
    QString customerName;
    qint64 invoiceNumber = 0;
};

struct PaymentCodeText {
    QString text;  // lines ended by a line feed; empty when refused
    QString error; // why it was refused (for the box)
};

PaymentCodeText paymentCodeText(const PaymentCodeData &data);

// The firm's beneficiary settings.
PaymentCodeData paymentCodeBeneficiary();

} // namespace orv
