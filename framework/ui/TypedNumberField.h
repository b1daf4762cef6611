#pragma once
// The line field of an amount, percentage or quantity: it takes what a
// German user types ("1.234,56", "1234,56", "119", "-10,00", "19 %"),
// shows it back in the program's form when the typing ends (Return, Tab,
// a click elsewhere) and refuses anything else with a message, putting the
// value back it had before. Amounts, quantities and percentages also keep
// to their limits and to hundredths (core/money/TypedHundredths.h). It checks before the editor's own handlers of
// editingFinished run, so they only ever see a number.

#include "core/ui/PendingInput.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;

namespace orv {

enum class TypedNumberKind {
    TwoDecimals,  // amounts: shown with two decimals ("1234,50")
    Quantities,   // quantities in hundredths: the decimals it has ("12,5")
    Percent,      // discounts and the like, 0 to 100 %: as typed ("2,5")
    AsTyped,      // other numbers (weights, factors, rates): as typed, no limit
    WholeNumbers, // counts and sizes (copies, pages, millimetres): whole, up to 999.999.999
};

class TypedNumberGuard : public QObject {
    Q_OBJECT
public:
    // Made before any other handler is connected to the field's editingFinished.
    TypedNumberGuard(QLineEdit *field, TypedNumberKind kind);

    // The text put back when a typed one is refused.
    QString acceptedText() const { return accepted_; }
    QLineEdit *field() const { return field_; }

    // Checks the typed text as leaving the field does: false (and the old
    // text back, the message shown, *refusal set to it) for a refused text.
    bool check(QString *refusal = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    QLineEdit *field_;
    TypedNumberKind kind_;
    QString accepted_;
    bool checking_ = false;
};

// A number typed into a list cell ("1.234,56", "14", "2,5 %"; empty is 0),
// or nothing after telling the user why it was refused: the cell then
// keeps its value.
std::optional<double> typedCellNumber(const QVariant &value);
// The same for a cell of an amount, quantity or percentage, in hundredths
// within the limits of its kind.
std::optional<qint64> typedCellHundredths(const QVariant &value, TypedNumberKind kind);

// A named field guarded as above.
QLineEdit *typedNumberField(QWidget *parent, const char *name, TypedNumberKind kind);

// Runs `typed` when an edit of the field ends (Return, Tab, a click
// elsewhere) after the user typed a value it took, `passed` (when given)
// when the edit ends without one: the field was only passed through, or
// its guard refused the text and put the old value back. Of two fields
// that fill each other (net and gross of one amount), the one typed last
// is what counts: rebuilding it from the other's rounded value when the
// user merely tabs through would turn a typed gross of 1234,50 into
// 1234,49. Connect it after the field's guard.
void onTypedChange(QLineEdit *field, std::function<void()> typed, std::function<void()> passed = {});

// What OK takes from a window the person did not leave first: the edits
// still open in its cells committed, the number typed into a field still
// checked (as leaving the field checks it) and the text of a spin box
// still read. The refused ones, each back at the value it had.
QList<RefusedInput> takePendingInput(QWidget *window);

} // namespace orv
