#pragma once
// The five incoming quantities of the motor-spirit list (heavy oil, light
// oil, nitro, methanol, petroleum) in a small modal window. The numbers
// are kept for the run of the program; Cancel keeps the old ones.

#include "framework/ui/ClDialog.h"

#include <array>

class QLineEdit;

namespace orv {

class ClBrenkowEingang : public ClDialog {
    Q_OBJECT
public:
    // The quantities live only while the program runs: a stop keeps them as a recovery copy.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    explicit ClBrenkowEingang(QWidget *parent = nullptr);

    std::array<QLineEdit *, 5> quantityFields{};

    // Shows the kept numbers and runs modally; true when confirmed.
    bool openEingang();
    void ok() override;

    // The numbers kept for the run.
    static std::array<qint64, 5> &quantities();
};

} // namespace orv
