#pragma once
// The hand-over of checked documents' payments to the bank: the dialog
// ClBankX, then one order per document, those that cannot go (an amount
// of nothing or beyond the interface's limit after the cash discount)
// listed and skipped before anything is written, then the SEPA files
// (direct debits, credit transfers) in a folder the user picks. Only the
// documents whose order was written are flagged as handed over.

#include <QList>
#include <QStringList>

class QWidget;

namespace orv {

class ClFaktur;

struct BankHandoverResult {
    QStringList files; // the files written
    qint64 handedOver = 0;
};

// -1 when the user cancelled; else what was written.
int handOverToBank(ClFaktur &store, const QList<qint64> &documents, QWidget *parent,
                   BankHandoverResult *result = nullptr);

} // namespace orv
