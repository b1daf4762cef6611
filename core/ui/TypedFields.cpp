/*
 * Records the values of a window's editable fields and later lists those that differ. Both passes
 * read through fieldValue, so a widget it gives no value for is neither recorded nor reported.
 * Values are kept by widget pointer, which serves only as a key, and a changed field is reported
 * under the name found by typedFieldName.
 */
#include "core/ui/TypedFields.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include <optional>

namespace orv {

namespace {

// The value of an editable field as text; nothing for any other widget.
std::optional<QString> fieldValue(const QWidget *w)
{
    // The line inside a pop-up or a number field is that field's; a cell's
    // editor belongs to its table.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QCalendarWidget *>(p))
            return std::nullopt;
    if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
        // Any echo mode but the normal one counts as hidden input, so such text enters neither the
        // record nor the list of changes.
        if (line->isReadOnly() || line->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        return line->text();
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return text->isReadOnly() ? std::nullopt : std::optional<QString>(text->toPlainText());
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly() ? std::nullopt : std::optional<QString>(plain->toPlainText());
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->isReadOnly() ? std::nullopt : std::optional<QString>(spin->text());
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *calendar = qobject_cast<const QCalendarWidget *>(w))
        return calendar->selectedDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        // A plain push button holds no state; check boxes, radio buttons and toggle buttons do.
        if (!button->isCheckable())
            return std::nullopt;
        return button->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein");
    }
    return std::nullopt;
}

} // namespace

QString typedFieldName(const QWidget *window, const QWidget *w)
{
    // The label tied to the field as its buddy comes first. The mnemonic sign and a closing colon
    // are dropped, so "&Name: " gives "Name".
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == w && !label->text().isEmpty())
            return label->text().remove(u'&').remove(QRegularExpression(QStringLiteral(":\\s*$")));
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
        return button->text().remove(u'&');
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (const auto *line = qobject_cast<const QLineEdit *>(w); line && !line->placeholderText().isEmpty())
        return line->placeholderText();
    // The last resort is the object name, or the class name when there is none, so the result is
    // not empty.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void TypedFields::take(const QWidget *window)
{
    // Old values go first, so a null window leaves an empty record.
    values_.clear();
    if (!window)
        return;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (const std::optional<QString> v = fieldValue(w))
            values_.insert(w, *v);
}

QStringList TypedFields::changed(const QWidget *window) const
{
    QStringList fields;
    if (!window)
        return fields;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        const std::optional<QString> v = fieldValue(w);
        if (!v)
            continue;
        const auto before = values_.constFind(w);
        // Marks the kinds of field that are reported even if they were not there at take; an
        // unrecorded pop-up or check box would only show its preset.
        const bool text = qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
                          qobject_cast<const QPlainTextEdit *>(w);
        // A recorded field is skipped when its value is the same: "A" then "A" is left out, "A"
        // then "B" is listed. An unrecorded one is skipped unless it is a text field that holds
        // something.
        if (before == values_.constEnd() ? !text || v->isEmpty() : *before == *v)
            continue;
        fields << typedFieldName(window, w) + QStringLiteral(": ") + *v;
    }
    return fields;
}

} // namespace orv
