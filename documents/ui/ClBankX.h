#pragma once
// The hand-over of the marked documents' payments to the bank: the kind of
// direct debit (scheme, one-off or recurrent, batch booking), the firm's
// account and creditor identifier, the purpose templates of debits, credit
// notes and purchase orders, and, where all marked documents agree, their
// due date and cash discount. OK keeps the settings in the preferences
// ("BankXSubTyp", "BankXKonto", "GlaeubigerId", "BankXZweck",
// "BankXZweckGut", "BankXZweckEinkauf"); the document list then writes the
// SEPA files (FakturListActions::sendBankX).

#include "documents/BankOrders.h"
#include "framework/ui/ClDialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orv {

class ClFaktur;
class ClMyDatePicker;

class ClBankX : public ClDialog {
    Q_OBJECT
public:
    // OK goes on to hand the payments to the bank: a stop keeps what was typed as a recovery copy instead.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    // The documents are the marked ones, in display order.
    ClBankX(ClFaktur *store, QList<qint64> documents, QWidget *parent = nullptr);

    // Fills the fields and runs the dialog modally: the exit code.
    int edit(qint64 lastAnz, qint64 gutAnz);
    // The settings as confirmed.
    BankHandoverSettings settings() const;
    void ok() override;

    QComboBox *subTypePopup = nullptr;
    QLineEdit *kontoField = nullptr;
    QLineEdit *glaeubigerField = nullptr;
    QLineEdit *zweckField = nullptr;
    QLineEdit *zweckGutField = nullptr;
    QLineEdit *zweckEinkaufField = nullptr;
    QLabel *anzahlTxt = nullptr;
    QLabel *dateLabel = nullptr;
    ClMyDatePicker *datePicker = nullptr;
    QCheckBox *skontoCheck = nullptr;
    QLineEdit *skontoField = nullptr;
    bool showDatePicker = false;

private:
    void prepareDateAndDiscount();

    ClFaktur *store_;
    QList<qint64> documents_;
    qint64 debits_ = 0;
};

} // namespace orv
