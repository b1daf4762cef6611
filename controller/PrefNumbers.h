#pragma once
// The number fields of the settings window and what each can hold: its
// range, its decimals and what an empty field means. The
// window checks every typed number against this table at OK, before
// anything is written, so that a typo is never stored as 0, a clamped
// value or a number cut to fit.

#include <QList>
#include <QString>

class QWidget;

namespace orv {

struct PrefNumber {
    enum class Empty {
        Zero,    // an empty field is 0 where 0 is in range, else refused
        Default, // an empty field stands for the built-in value
        Refused, // a number the firm must give (a VAT rate): 0 is typed as 0
    };
    const char *control; // the field's objectName
    // The field as a refusal names it where it shares its row with other
    // fields; null: the label the page shows beside it.
    const char *name;
    double min;
    double max;
    int decimals;
    Empty empty = Empty::Zero;
};

const QList<PrefNumber> &prefNumbers();

// Why the typed text cannot be stored in the field (for the box, after
// the page and the field); empty when it can.
QString prefNumberProblem(const PrefNumber &number, const QString &typed);

// The first field below the window whose typed number cannot be stored,
// with the reason; fields disabled or hidden are left alone. Null when
// every one can.
const PrefNumber *refusedPrefNumber(const QWidget *window, QString *problem);

} // namespace orv
