#pragma once
// The special colours of one print side: colour or black-and-white
// printing (one excludes the other) and the passes of white, clear,
// neon yellow and neon magenta. At least one pass must be chosen. Opened
// by the calculation dialog when a side's colour is "special colours".

#include "framework/ui/ClDialog.h"

class QCheckBox;
class QSpinBox;

namespace orv {

class ClEditSonderfarben : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditSonderfarben(QWidget *parent = nullptr);

    QCheckBox *farbeCheck = nullptr;
    QCheckBox *swCheck = nullptr;
    QSpinBox *countFields[4] = {};

    // Pads the array to six slots, shows it and runs modally; the exit code.
    int openSonderfarben(const Array &slots);
    void prepare(const Array &slots);
    void setSonderfarbe(bool colourBox);
    void ok() override;

private:
    Array slots_;
};

} // namespace orv
