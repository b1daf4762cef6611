#pragma once
// The settings page of the payment code: the firm's bank data as
// beneficiary (IBAN, BIC, name), checked as the code needs them. Empty
// fields are allowed (a firm that makes no payment codes).

namespace orv {

class TextPrefPage;

TextPrefPage *makePaymentCodePrefPage();

} // namespace orv
