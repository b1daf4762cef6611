#pragma once
// The travel fields of one document line in a small modal window: group,
// guide, departure, arrival and other notes as texts, payment, extras and
// return/single as pop-ups. OK writes them into the line (empty texts and
// the first pop-up item remove their keys); Cancel leaves the line alone.
// Opened from the line editor.

#include "framework/ui/ClDialog.h"

class QComboBox;
class QLineEdit;

namespace orv {

class ClEditVostek : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditVostek(QWidget *parent = nullptr);

    QLineEdit *gruppeField = nullptr, *guideField = nullptr, *abfahrtField = nullptr, *ankunftField = nullptr,
              *diversesField = nullptr;
    QComboBox *bezahlungPopup = nullptr, *extrasPopup = nullptr, *rlfPopup = nullptr;

    // Shows the line's fields and runs modally; true when confirmed.
    bool openEditVostek(const Dict &line);
    void ok() override;
    // Return in a field confirms, as OK does.
    void takeEntry() { ok(); }

private:
    Dict line_;
    bool confirmed_ = false;
};

} // namespace orv
