/*
 * Makes the input fields of the record editors and carries values between them and the records.
 * Both directions treat empty and zero alike: zero shows as blank, and a blank day takes its key
 * out of the record. The functions keep no state of their own; restoreInPlace undoes an edit
 * inside the live record itself.
 */
#include "framework/ui/EditorFields.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/DecimalText.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/ClApp.h"
#include "framework/ui/ClMyDatePicker.h"
#include "platform/Modifiers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <cmath>

namespace orv::editorfields {

QLineEdit *lineField(QWidget *parent, const char *name) { return named<QLineEdit>(parent, name); }

// Takes an optional minus and up to 18 digits, which fits a qint64. The empty field and a lone
// minus pass as well.
QLineEdit *numberField(QWidget *parent, const char *name)
{
    auto *f = lineField(parent, name);
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), f));
    return f;
}

QCheckBox *checkField(QWidget *parent, const char *name, const QString &title)
{
    auto *c = named<QCheckBox>(parent, name);
    c->setText(title);
    return c;
}

QPushButton *buttonField(QWidget *parent, const char *name, const QString &title)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(title);
    b->setAutoDefault(false);
    return b;
}

ClMyDatePicker *dateField(QWidget *parent, const char *name)
{
    auto *d = named<ClMyDatePicker>(parent, name);
    // Qt shows this text at the field's minimum date. It is a space because an empty text would
    // switch the feature off.
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

void fillNameCombo(QComboBox *combo, const Array &entries)
{
    // Removing and inserting items changes the current text and would send signals as if the user
    // had chosen something; the text is put back at the end.
    const QSignalBlocker block(combo);
    const QString text = combo->currentText();
    // Names stand in front, so removing from the top until two items are left spares the fixed
    // ones: of five items the first three go.
    while (combo->count() > 2)
        combo->removeItem(0);
    int at = 0;
    for (const Value &v : entries.items())
        if (const QString name = dicString(v.toDict(), QStringLiteral("Name")); !name.isEmpty())
            combo->insertItem(at++, name);
    sortChoices(combo, 0, at);
    combo->setMaxVisibleItems(at + 2);
    combo->setEditText(text);
}

void selectByData(QComboBox *popup, qint64 value)
{
    const int i = popup->findData(value);
    popup->setCurrentIndex(i >= 0 ? i : 0);
}

std::optional<Date> optionalDate(const Dict &dic, const QString &key)
{
    if (!dicHas(dic, key))
        return std::nullopt;
    return dicDate(dic, key);
}

void showDate(ClMyDatePicker *field, const Dict &dic, const QString &key)
{
    field->setDayNumber(dicHas(dic, key) ? dayNumberOfDate(dicDate(dic, key)) : DayNumber(0));
}

void storeDay(const Dict &dic, const QString &key, DayNumber day)
{
    if (day == 0) {
        dic.remove(key);
        return;
    }
    // The stored date can differ from dateOfDayNumber(day) within the same day; writing it again
    // would change a record the user left alone.
    if (dicHas(dic, key) && dayNumberOfDate(dicDate(dic, key)) == day)
        return;
    setDicDate(dic, key, dateOfDayNumber(day));
}

QString hundredthsText(qint64 value) { return value == 0 ? QString() : decimalText(double(value) / 100.0); }

// "0,125" becomes 12.5 and then 13, "-0,125" becomes -13. A plain cast would cut both to 12 and
// -12.
qint64 hundredthsOf(const QString &text)
{
    const double v = parseDecimal(text) * 100.0;
    return qint64(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

QString doubleText(double value) { return value == 0.0 ? QString() : decimalText(value); }

void showNumber(QLineEdit *field, qint64 value) { field->setText(value == 0 ? QString() : QString::number(value)); }

// Clearing first also removes keys that were added after the copy was taken; inserting alone would
// leave them in the record.
void restoreInPlace(const Dict &live, const Dict &copy)
{
    // The mark stays as the list has it now: a mark the record had when
    // the copy was taken would come back unseen and send the next new
    // document to a contact the user no longer marked.
    for (const QString &key : live.keys())
        if (key != reckey::kMark)
            live.remove(key);
    for (auto it = copy.entries().cbegin(); it != copy.entries().cend(); ++it)
        if (it.key() != reckey::kMark)
            live.insert(it.key(), it.value());
    // The record's sync marks came back with it: the sender has to see them.
    if (hasSyncData(live))
        notePendingSync(live);
}

namespace {
// Catches Return and keypad Enter before the watched field sees them. The field then sends no
// returnPressed and the dialog's default button is not pressed, so onReturn is the only effect. An
// empty onReturn still swallows the key.
class ReturnKeeper : public QObject {
public:
    ReturnKeeper(QObject *parent, std::function<void()> onReturn) : QObject(parent), onReturn_(std::move(onReturn)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (onReturn_)
                    onReturn_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onReturn_;
};
} // namespace

QScrollArea *scrolledPage(QWidget *page)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the page; it has no parent itself, so the caller must
    // place it.
    scroll->setWidget(page);
    return scroll;
}

// Finds a label only if the field lies directly in a widget whose own layout is a form; a null
// field or one nested deeper gives the empty text.
QString shownLabel(const QWidget *field)
{
    const QWidget *page = field ? field->parentWidget() : nullptr;
    const auto *form = page ? qobject_cast<QFormLayout *>(page->layout()) : nullptr;
    const auto *label = form ? qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(field))) : nullptr;
    if (!label)
        return {};
    QString text = label->text().trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

void keepReturnInField(QLineEdit *field, std::function<void()> onReturn)
{
    // The field is the filter's parent and deletes it along with itself.
    field->installEventFilter(new ReturnKeeper(field, std::move(onReturn)));
}

bool optionKeyDown() { return platform::modifierKeys(QApplication::keyboardModifiers()).option; }

ClAnhangBox *theAnhangBox() { return theApp ? theApp->AnhangBox : nullptr; }

QString attachmentFolder() { return firmState.anhangFolder; }

} // namespace orv::editorfields
