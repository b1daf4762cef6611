#pragma once
// One setting of a preferences window bound to its control: the key, the
// kind of control (which says how the value is shown and read back) and
// the default the getter stores when the key is absent. The preference
// windows keep their settings in tables of these, so filling, writing
// back and the tests walk one list.

#include <QString>

class QWidget;

namespace orv {

enum class PrefKind {
    Check,       // check box: YES when on
    Text,        // text field: its text
    Integer,     // integer field: a long, 0 shows empty
    Decimal,     // decimal field: a double, 0.0 shows empty
    Hundredths,  // a hundredths value shown as a decimal number, 0 shows empty
    MoneyAmount, // a 64-bit amount with two decimals
    TagPopup,    // pop-up: the tag of the selected item
    IndexPopup,  // pop-up: the index of the selected item
    Date,        // date field (TT.MM.JJJJ): a day number, 0 shows empty
};

enum class PrefStore {
    Prefs,   // the firm's preferences; an absent key gets the default stored
    NoStore, // the firm's preferences, read without storing a default
    Secure,  // the protected settings: read without default, off or 0 removes
};

struct PrefControl {
    const char *control; // the control's objectName
    const char *key;
    PrefKind kind;
    double def = 0.0;
    PrefStore store = PrefStore::Prefs;
    const char *tip = nullptr; // the control's tool tip: what the setting does
};

// Shows the stored value (storing the default where the store says so).
void fillPrefControl(QWidget *control, const PrefControl &setting);
// Writes the control's value back.
void takePrefControl(QWidget *control, const PrefControl &setting);
// Why the typed value cannot be stored (a number or date field holding
// text that is none); empty when it can.
QString prefControlProblem(const QWidget *control, const PrefControl &setting);
// The control of that name below the window; null when there is none.
QWidget *prefControlIn(const QWidget *window, const PrefControl &setting);

} // namespace orv
