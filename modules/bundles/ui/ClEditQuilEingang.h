#pragma once
// The incoming amounts of motor spirits (heavy oil, light oil, nitro,
// methanol, petroleum) for the movement list of the documents; the five
// whole numbers are kept for the run of the program.

#include "framework/ui/ClDialog.h"

#include <array>

class QLineEdit;

namespace orv {

class ClEditQuilEingang : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditQuilEingang(QWidget *parent = nullptr);

    // Shows the amounts and runs modally; true when confirmed (the amounts
    // then hold the fields), false keeps the old ones.
    bool openEditQuilEingang();
    void ok() override;

    std::array<QLineEdit *, 5> amountFields{};
    std::array<qint64, 5> amounts{};
};

} // namespace orv
