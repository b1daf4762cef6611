#pragma once
// The SEPA files of the hand-over to the bank, in the versions the German
// banking industry's data transfer agreement (DFÜ-Abkommen, Anlage 3)
// prescribes: credit transfers as pain.001.001.09, direct debits as
// pain.008.001.08. Banking programs import them; one file per kind and run.
// Orders are grouped into payment blocks by date, scheme, sequence and
// batch booking; texts keep to the SEPA character set and lengths.

#include "documents/BankOrders.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orv {

// The firm's side of the payments.
struct SepaInitiator {
    QString name;
    QString iban;
    QString creditorId; // debits only
};

// The text in the SEPA character set (letters a-z, digits, / - ? : ( ) . ,
// ' + and the blank; umlauts written out, anything else a blank), cut to
// maxLength.
QString sepaText(const QString &text, int maxLength);

// "FRST", "RCUR", "OOFF" ...: one-off for the sub types 34 to 37, else recurrent.
QString sepaSequenceType(int subType);

// The whole file; the message id names it at the bank (at most 35 characters).
QString sepaCreditTransferXml(const QList<BankOrder> &orders, const SepaInitiator &debtor, const QString &messageId,
                              const QDateTime &created);
QString sepaDirectDebitXml(const QList<BankOrder> &orders, const SepaInitiator &creditor, const QString &messageId,
                           const QDateTime &created);

// The earliest day the bank takes: debits are collected tomorrow at the
// soonest, transfers executed today at the soonest.
DayNumber sepaEarliestDay(const BankOrder &order, DayNumber today);

} // namespace orv
