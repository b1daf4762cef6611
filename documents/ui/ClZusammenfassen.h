#pragma once
// The options of merging documents: whether each merged document's lines
// are preceded by heading lines, and the three heading texts (placeholders
// such as <FART>, <FNR> and <FDATUM> take the merged document's values).
// OK keeps them in the preferences ("UseConflateText", "ConflateText").

#include "framework/ui/ClDialog.h"

class QCheckBox;
class QLineEdit;

namespace orv {

class ClZusammenfassen : public ClDialog {
    Q_OBJECT
public:
    explicit ClZusammenfassen(QWidget *parent = nullptr);

    // Fills the fields from the preferences.
    void prepare();
    // prepare, then the modal run: 0 OK, 1 cancel.
    int openZusammenfassen();
    void changeWithHeader();
    void ok() override;

    QCheckBox *withHeaderCheck = nullptr;
    QLineEdit *header1Field = nullptr, *header2Field = nullptr, *header3Field = nullptr;
};

} // namespace orv
