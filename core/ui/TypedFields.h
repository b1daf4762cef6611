#pragma once
// What a person changed in a window since a moment: the values of its
// editable fields (texts, pop-ups, number and date fields, calendars, check
// boxes) taken then and compared now. A stop by the system keeps a window's
// input by it: whether anything was typed, and what, for a recovery copy.
// Hidden input (passwords) is never read.

#include <QHash>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace orv {

class TypedFields {
public:
    // Takes the values of the window's fields as they are now.
    void take(const QWidget *window);
    void clear() { values_.clear(); }
    // "<field>: <value>" for each field changed since take, in the window's
    // order (a text field made later counts when it holds something).
    QStringList changed(const QWidget *window) const;

private:
    QHash<const QObject *, QString> values_;
};

// The name a person knows a field of the window by: its label, its
// title, its hint.
QString typedFieldName(const QWidget *window, const QWidget *field);

} // namespace orv
