#pragma once
// The number fields of the settings window and what each can hold: its
// range and its decimals, with the page and the name a refusal names. The
// window checks every typed number against this table at OK, before
// anything is written, so that a typo is never stored as 0, a clamped
// value or a number cut to fit.

#include <QList>
#include <QString>

class QWidget;

namespace orv {

struct PrefNumber {
    const char *control; // the field's objectName
    const char *page;    // the page's title
    const char *name;    // the field as the box names it
    double min;
    double max;
    int decimals;
    // An empty field stands for the built-in value instead of 0.
    bool emptyIsDefault = false;
};

const QList<PrefNumber> &prefNumbers();

// Why the typed text cannot be stored in the field (for the box, naming
// the page and the field); empty when it can.
QString prefNumberProblem(const PrefNumber &number, const QString &typed);

// The first field below the window whose typed number cannot be stored,
// with the reason; fields disabled or hidden are left alone. Null when
// every one can.
const PrefNumber *refusedPrefNumber(const QWidget *window, QString *problem);

} // namespace orv
