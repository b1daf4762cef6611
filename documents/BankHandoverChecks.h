#pragma once
// The checks a document passes before its payment is handed to a banking
// program: a contact, a date, a valid IBAN (the length of its country and
// the ISO 7064 mod-97 check digits), an amount the banking interface can
// carry (above 0 and within its 32-bit count of cents), the mandate of a
// direct debit, and no earlier hand-over. Debits are every kind but
// purchase orders and credit notes, which are transfers. The document
// list asks the user about each problem before anything is handed over.

#include "core/money/Money.h"

#include <QList>
#include <QString>
#include <functional>

namespace orv {

class ClFaktur;

// Blanks are ignored and letters may be small.
bool ibanValid(const QString &iban);
// A business identifier code (BIC): four letters of the bank, two of the
// country, two letters or digits of the place and an optional branch of
// three. Blanks are ignored and letters may be small.
bool bicValid(const QString &bic);
// A SEPA creditor identifier ("DE98ZZZ09999999999"): country, check
// digits, business code, national id.
bool creditorIdValid(const QString &id);

// The largest amount (cents) the banking interface carries.
inline constexpr Amount kBankAmountLimit = 2147483647;

struct BankProblem {
    QString message;
    // Handed over before: the user may send it again.
    bool handedOver = false;
};

// The problems of the document, in the order they are asked about; none
// when it may be handed over. A document marked done is settled: handed
// over again it would collect or pay its amount a second time, so it is
// named with its payment (paymentOf: the payment the journal holds for the
// document at the index, empty when none).
QList<BankProblem> bankHandoverProblems(const ClFaktur &store, qint64 index,
                                        const std::function<QString(qint64 index)> &paymentOf = {});

// A transfer (purchase order, credit note) rather than a debit.
bool isBankTransfer(int kind);

// The amount handed over: what is still due, in Euro.
Amount bankHandoverAmount(const ClFaktur &store, qint64 index);

} // namespace orv
