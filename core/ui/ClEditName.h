#pragma once
// The shared name dialog: one text to enter or change.

#include "core/ui/ClSmallDialog.h"

class QLineEdit;

namespace orv {

class ClEditName : public ClSmallDialog {
    Q_OBJECT
public:
    ClEditName();

    QLineEdit *nameField = nullptr;

    // The field's text on OK, the given text unchanged on Cancel.
    QString open(const QString &text);
};

} // namespace orv
