#pragma once
// Asked before a text import: which character separates the fields of the
// file (comma, tab, semicolon, kept in `g.fieldSeparator`) and whether the
// imported records keep their numbers ("Alte", exit 4) or get new ones
// ("Neue", exit 5). Cancel (exit 1) changes nothing.

#include "framework/ui/ClDialog.h"

class QButtonGroup;
class QLabel;

namespace orv {

class ClTrennfeld : public ClDialog {
    Q_OBJECT
public:
    enum : qint8 { ExitKeepNumbers = 4, ExitNewNumbers = 5 };

    explicit ClTrennfeld(QWidget *parent = nullptr);

    QButtonGroup *trennMatrix = nullptr; // 0 comma, 1 tab, 2 semicolon
    QLabel *lineTxt = nullptr;
    QPushButton *but2 = nullptr; // "Neue": new numbers
    QPushButton *but3 = nullptr; // "Alte": keep the numbers

    int openTrennfeld(const QString &text, const QString &title2, const QString &title3);
    void alteNr();
    void neueNr();
    void cancel() override;
    void readFields();
};

// The program keeps one separator dialog, made at start and reused by every
// text import (not owned here; null removes it).
void setSeparatorDialog(ClTrennfeld *dialog);

// Opens the separator dialog with the question and the titles of its two
// answer buttons: 1 Cancel, 4 keep the numbers, 5 new numbers. Without an
// installed dialog a dialog of its own is used.
int trennzeichen(const QString &text, const QString &title2, const QString &title3);

} // namespace orv
