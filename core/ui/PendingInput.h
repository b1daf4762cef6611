#pragma once
// An edit still open in a table cell of a window: the cell's text is in
// its editor only, neither in the table nor in the fields beside it, until
// Return, Tab or a click elsewhere commits it. Whoever takes a window's
// input without a person's last key (a stop by the system) commits it
// first, as that key would, and learns which cell refused its text.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace orv {

// A typed text a window's check refused: the field (or column) it was
// typed into, the text, and what the check said.
struct RefusedInput {
    QString field;
    QString typed;
    QString reason;
    // "<field>: <typed>", as the lines of a recovery copy name a field.
    QString line() const { return field + QStringLiteral(": ") + typed; }
};

// Commits the cell editor the window's focus is in, as Return would, and
// closes it; a cell whose table refused the text keeps its value and is
// returned.
QList<RefusedInput> commitOpenCellEdits(QWidget *window);

// The reason a recovery copy of refused input gives: "<field>: <what the
// check said>" for each.
QString refusedReason(const QList<RefusedInput> &refused);
// The typed fields ("<field>: <value>") with the refused texts that are not
// among them yet (a cell's text is in no field).
QStringList withRefusedTexts(QStringList fields, const QList<RefusedInput> &refused);

} // namespace orv
