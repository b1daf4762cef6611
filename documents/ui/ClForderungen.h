#pragma once
// The receivables and liabilities of the open documents, net and gross per
// kind group, with the difference (red when the firm owes more than it is
// owed). Opened modally from the document list.

#include "documents/Receivables.h"
#include "framework/ui/ClDialog.h"

class QLineEdit;

namespace orv {

class ClFaktur;

class ClForderungen : public ClDialog {
    Q_OBJECT
public:
    explicit ClForderungen(ClFaktur *store, QWidget *parent = nullptr);

    // Computes and fills the fields; then the modal run.
    void fillFields();
    void openForderungen();

    QLineEdit *liefNettoField = nullptr, *liefBruttoField = nullptr;
    QLineEdit *rechNettoField = nullptr, *rechBruttoField = nullptr;
    QLineEdit *mahnNettoField = nullptr, *mahnBruttoField = nullptr;
    QLineEdit *forderungNettoField = nullptr, *forderungBruttoField = nullptr;
    QLineEdit *bestellNettoField = nullptr, *bestellBruttoField = nullptr;
    QLineEdit *gutNettoField = nullptr, *gutBruttoField = nullptr;
    QLineEdit *verbindlichkeitenNettoField = nullptr, *verbindlichkeitenBruttoField = nullptr;
    QLineEdit *differenzNettoField = nullptr, *differenzBruttoField = nullptr;

private:
    ClFaktur *store_;
};

} // namespace orv
