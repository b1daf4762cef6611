#pragma once
// Small helpers of the record editors (contacts, articles): fields made with their
// outlet name as objectName, and the conversions between fields and record
// keys that keep the record's sparse form (an unchanged day stays the very
// date it was; an empty field removes its key).

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace orv {

class ClAnhangBox;
class ClMyDatePicker;

namespace editorfields {

// Item data of the fixed items of the editor's pop-ups.
inline constexpr qint64 kSeparatorItem = -1;
inline constexpr qint64 kNewEntryItem = -2;
inline constexpr qint64 kEntryListItem = -3;

// A record key and the editor's field that shows it, for tables of fields
// filled and taken back in one loop.
template <typename Editor, typename Field> struct FieldKey {
    const char *key;
    Field *Editor::*field;
};

// The page in a frameless scroll area that gives it at least its minimum
// size: on a small screen it scrolls instead of squeezing its fields.
QScrollArea *scrolledPage(QWidget *page);
// The label a form shows beside the field, without its colon, so that a
// message names the field as the user reads it; empty for a field that
// has no label of its own.
QString shownLabel(const QWidget *field);

// A search field inside an editor: Return runs its search and stays in
// the field instead of pressing the editor's default button.
void keepReturnInField(QLineEdit *field, std::function<void()> onReturn);

template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QLineEdit *lineField(QWidget *parent, const char *name);
QLineEdit *numberField(QWidget *parent, const char *name);
QCheckBox *checkField(QWidget *parent, const char *name, const QString &title);
QPushButton *buttonField(QWidget *parent, const char *name, const QString &title);
// A date field whose empty value (day 0) shows blank.
ClMyDatePicker *dateField(QWidget *parent, const char *name);

// Refills an editable pop-up with the "Name" of each entry in front of its
// two fixed items (a separator and "Anpassen..."), keeping the text shown.
void fillNameCombo(QComboBox *combo, const Array &entries);

// Selects the item whose data is the value (the first item when none).
void selectByData(QComboBox *popup, qint64 value);

std::optional<Date> optionalDate(const Dict &dic, const QString &key);
void showDate(ClMyDatePicker *field, const Dict &dic, const QString &key);
// Day 0 removes the key; the day the key already holds keeps its date.
void storeDay(const Dict &dic, const QString &key, DayNumber day);

// Hundredths as a decimal text ("12,5"); 0 gives the empty text.
QString hundredthsText(qint64 value);
// A decimal text as hundredths, rounded half away from zero.
qint64 hundredthsOf(const QString &text);
QString doubleText(double value);
void showNumber(QLineEdit *field, qint64 value);

// Puts the copy's entries back into the live record (Cancel, "Don't
// Save"), so that everything holding the record (the list, the Link index)
// sees the state at opening; the mark stays as the list has it now.
void restoreInPlace(const Dict &live, const Dict &copy);

bool optionKeyDown();
// The application's shared attachment list (none in tests without one).
ClAnhangBox *theAnhangBox();
QString attachmentFolder();

} // namespace editorfields
} // namespace orv
