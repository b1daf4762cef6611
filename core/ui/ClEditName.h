#pragma once
// The shared name dialog: one text to enter or change.

#include "core/ui/ClSmallDialog.h"

class QLineEdit;

namespace orv {

class ClEditName : public ClSmallDialog {
    Q_OBJECT
public:
    // secret: the text is a secret (a pairing code), which a stop by the
    // system never takes, as it never takes a password.
    explicit ClEditName(bool secret = false);

    QLineEdit *nameField = nullptr;

    // The field's text on OK, the given text unchanged on Cancel.
    QString open(const QString &text);
};

} // namespace orv
