#pragma once
// What the stock of the marked articles is worth: purchase value net and
// gross, sale value (VK1) net and gross, with a notice when a marked
// article has negative stock. A modal dialog without a record.

#include "framework/ui/ClDialog.h"

namespace orv {

class ClArtikelWindow;

class ClWarenwert : public ClDialog {
    Q_OBJECT
public:
    explicit ClWarenwert(ClArtikelWindow *list, QWidget *parent = nullptr);

    QLabel *ekNettoTxt = nullptr;
    QLabel *ekBruttoTxt = nullptr;
    QLabel *vk1NettoTxt = nullptr;
    QLabel *vk1BruttoTxt = nullptr;
    QLabel *negativTxt = nullptr;

    // Computes the four sums, fills the fields and runs the dialog; the exit code.
    int openWarenwert();

private:
    ClArtikelWindow *list_;
};

} // namespace orv
