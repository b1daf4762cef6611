/*
 * Builds a form of line edits from a list of rows and carries their texts from the stored settings
 * to the screen and back. Texts are trimmed both for the check and for storing, so the two see the
 * same values. The check and the greyed defaults also get a reader for settings of other pages, so
 * they can follow what was typed there.
 */
#include "core/ui/TextPrefPage.h"

#include "core/record/PrefAccessors.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

TextPrefPage::TextPrefPage(QString title, const QString &note, const QList<Row> &rows, Check check, QWidget *parent)
    : PrefPage(parent), title_(std::move(title)), check_(std::move(check))
{
    auto *form = new QFormLayout(this);
    if (!note.isEmpty()) {
        auto *text = new QLabel(note);
        text->setWordWrap(true);
        form->addRow(text);
    }
    for (const Row &row : rows) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(row.control));
        if (row.maxLength > 0)
            edit->setMaxLength(row.maxLength);
        form->addRow(row.label, edit);
        rows_.append({row, edit});
    }
}

QLineEdit *TextPrefPage::field(const char *key) const
{
    for (const auto &[row, edit] : rows_)
        if (qstrcmp(row.key, key) == 0)
            return edit;
    // Null for a key without a row; problem() then reports the page as a whole.
    return nullptr;
}

PrefPage::SettingText TextPrefPage::settingsNow() const
{
    // The window's reader wins because it also knows unsaved input; the fallback sees stored
    // values only.
    if (settingText())
        return settingText();
    return [](const QString &key) { return prefObject(key, Value()).toString(); };
}

void TextPrefPage::fill()
{
    for (const auto &[row, edit] : rows_)
        edit->setText(prefObject(QString::fromLatin1(row.key), Value()).toString());
    showDefaults();
}

void TextPrefPage::showDefaults()
{
    // Without a defaults function the hash is empty, which clears every placeholder.
    const QHash<QString, QString> defaults = defaults_ ? defaults_(settingsNow()) : QHash<QString, QString>();
    for (const auto &[row, edit] : rows_)
        edit->setPlaceholderText(defaults.value(QString::fromLatin1(row.key)));
}

void TextPrefPage::showEvent(QShowEvent *event)
{
    // The defaults are worked out again here because another page may have changed since fill;
    // typed text is left alone.
    PrefPage::showEvent(event);
    showDefaults();
}

QHash<QString, QString> TextPrefPage::entered() const
{
    QHash<QString, QString> texts;
    for (const auto &[row, edit] : rows_)
        texts.insert(QString::fromLatin1(row.key), edit->text().trimmed());
    return texts;
}

PrefPage::Problem TextPrefPage::problem() const
{
    if (!check_)
        return {};
    const Refusal refusal = check_(entered(), settingsNow());
    if (refusal.reason.isEmpty())
        return {};
    return {refusal.reason, field(refusal.key.toLatin1().constData())};
}

void TextPrefPage::take()
{
    // A field that is empty or holds only spaces passes a null value, so the setting is removed
    // instead of being stored as empty text.
    for (const auto &[row, edit] : rows_)
        setPrefValueOrRemove(QString::fromLatin1(row.key),
                             edit->text().trimmed().isEmpty() ? Value() : Value(edit->text().trimmed()));
}

} // namespace orv
