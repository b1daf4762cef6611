#pragma once
// The shared password dialog: asks for a password in a masked field.

#include "core/ui/ClSmallDialog.h"

#include <optional>

class QLineEdit;

namespace orv {

class ClEditPassword : public ClSmallDialog {
    Q_OBJECT
public:
    ClEditPassword();

    QLineEdit *passwordField = nullptr;

    // Empties the field; the typed text on OK, nothing on Cancel. The field
    // is emptied again when the dialog closes, so no copy stays behind, and
    // the text is registered as a secret for the protocol's mask.
    std::optional<QString> open();
};

} // namespace orv
