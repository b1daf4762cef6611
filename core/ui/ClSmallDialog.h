#pragma once
// The frame of the shared small dialogs (password, name, date): a dialog
// window with OK and Cancel buttons, a modal run that reports how it was
// left, and the modal log lines. Every input widget's objectName is its
// field name, so tests find and fill it in the active modal window. A stop
// by the system closes it as OK does when something was typed (as Cancel
// otherwise), so that the input reaches whoever asked for it; a dialog
// asking for a secret, or for the parameters of an action the stop would
// not start, declares so with dropInputAtStop.

#include "core/ui/InputAtStop.h"
#include "core/ui/TypedFields.h"

#include <QDialog>
#include <QObject>
#include <memory>

class QPushButton;
class QVBoxLayout;

namespace orv {

class ClSmallDialog : public QObject, public InputAtStop {
    Q_OBJECT
public:
    explicit ClSmallDialog(const QString &modulName);
    ~ClSmallDialog() override;

    // The dialog window (named after the dialog); its fields are its children.
    QDialog *window() const { return window_.get(); }
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    // The place for the dialog's own fields, above the buttons.
    QVBoxLayout *fields() const { return fields_; }
    // Runs modally; true when left with OK. Sets `lastExitButton` of `g`.
    bool runModal();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<QDialog> window_;
    QVBoxLayout *fields_ = nullptr;
    TypedFields typed_; // the fields as the dialog opened
};

} // namespace orv
