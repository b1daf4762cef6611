/*
 * Checks numbers typed into line edits and table cells, and either rewrites them in the field's
 * own form or shows why they are refused. A guard sits on each number field and remembers the last
 * accepted text. It checks when editing ends, on Return, and when a window collects its pending
 * input. The field's modified flag carries the outcome: handlers set through onTypedChange read
 * it, so they must be connected after the guard.
 */
#include "framework/ui/TypedNumberField.h"

#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/TypedHundredths.h"
#include "core/text/DecimalText.h"
#include "core/text/TypedDecimal.h"

#include "core/ui/TypedFields.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace orv {

namespace {

std::optional<HundredthsKind> hundredthsKind(TypedNumberKind kind)
{
    switch (kind) {
    case TypedNumberKind::TwoDecimals: return HundredthsKind::MoneyAmount;
    case TypedNumberKind::Quantities: return HundredthsKind::PieceQuantity;
    case TypedNumberKind::Percent: return HundredthsKind::Percent;
    case TypedNumberKind::AsTyped:
    case TypedNumberKind::WholeNumbers: break;
    }
    return std::nullopt;
}

// A whole number as typed ("1.500", "12", "3,00"), without its grouping;
// nothing with *refusal set for decimals, a longer number or no number.
std::optional<QString> acceptedWholeNumber(const QString &typed, QString *refusal)
{
    const std::optional<TypedDecimalParts> parts = typedDecimalParts(typed);
    if (!parts) {
        *refusal = typedDecimalRefusal(typed);
        return std::nullopt;
    }
    QString digits = parts->whole;
    // Leading zeros go before the length is counted, so "0000000012" becomes "12" and passes the
    // limit of nine digits. The last zero stays.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // Decimals pass when all of them are zeros: "3,00" has two zeros in two places, "3,50" only
    // one and is refused.
    const bool whole = !digits.isEmpty() && digits.size() <= 9 && parts->decimals.count(u'0') == parts->decimals.size();
    if (!whole) {
        *refusal = QStringLiteral("„%1“ ist keine ganze Zahl bis 999.999.999 und wurde nicht übernommen.")
                       .arg(typed.trimmed());
        return std::nullopt;
    }
    // A typed "-0" comes back as "0", without the sign.
    return parts->negative && digits != QLatin1String("0") ? QLatin1Char('-') + digits : digits;
}

// The typed text in the field's own form, or nothing with *refusal set.
std::optional<QString> acceptedForm(const QString &typed, TypedNumberKind kind, QString *refusal)
{
    if (kind == TypedNumberKind::WholeNumbers)
        return acceptedWholeNumber(typed, refusal);
    // The kinds without a hundredths form fall through to the plain decimal below; whole numbers
    // have already returned.
    if (const std::optional<HundredthsKind> limited = hundredthsKind(kind)) {
        const std::optional<qint64> value = typedHundredths(typed, *limited, refusal);
        if (!value)
            return std::nullopt;
        return kind == TypedNumberKind::TwoDecimals ? amountText(*value) : quantityText(*value);
    }
    const std::optional<double> value = typedDecimal(typed);
    if (!value) {
        *refusal = typedDecimalRefusal(typed);
        return std::nullopt;
    }
    return decimalText(*value);
}

} // namespace

TypedNumberGuard::TypedNumberGuard(QLineEdit *field, TypedNumberKind kind)
    : QObject(field), field_(field), kind_(kind), accepted_(field->text())
{
    // Text set by the program (not typed) is the value to go back to.
    connect(field, &QLineEdit::textChanged, this, [this] {
        // setText clears the modified flag and typing sets it, which tells the two apart here.
        if (!field_->isModified())
            accepted_ = field_->text();
    });
    connect(field, &QLineEdit::editingFinished, this, [this] { check(); });
    field->installEventFilter(this);
}

bool TypedNumberGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Return on a refused text must not go on to the dialog's default button.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The check runs before the line edit sees the key. An accepted text lets the key through,
        // and the editingFinished it causes checks the rewritten text once more, so the shown form
        // has to be readable as input again.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !check())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TypedNumberGuard::check(QString *refused)
{
    // The error box can take the focus from the field, which ends editing and calls this again;
    // the nested call then returns at once. Text that is not modified was set by the program or
    // already put back, and counts as accepted.
    if (checking_ || !field_->isModified())
        return true;
    const QString typed = field_->text();
    if (typed.trimmed().isEmpty()) {
        // An emptied field is valid, and empty becomes the text that a later refusal goes back to.
        accepted_ = QString();
        field_->setModified(false);
        return true;
    }
    QString refusal;
    const std::optional<QString> shown = acceptedForm(typed, kind_, &refusal);
    checking_ = true;
    if (!shown) {
        // Putting the old text back also clears the modified flag, so the same refusal is not
        // reported again when the field is left.
        field_->setText(accepted_);
        if (refused)
            *refused = refusal;
        errorBox(refusal);
    } else {
        // Taken also when typed in the shown form already: setText then
        // changes nothing and tells nobody.
        accepted_ = *shown;
        field_->setText(*shown);
        // Still the user's change for handlers that look for one.
        field_->setModified(true);
    }
    checking_ = false;
    return shown.has_value();
}

std::optional<double> typedCellNumber(const QVariant &value)
{
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return 0.0;
    // Empty cells count as 0; no value means the text was refused and the user has been told.
    const std::optional<double> number = typedDecimal(text);
    if (!number)
        errorBox(typedDecimalRefusal(text));
    return number;
}

std::optional<qint64> typedCellHundredths(const QVariant &value, TypedNumberKind kind)
{
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return 0;
    QString refusal;
    // A kind that has no hundredths form is read as a money amount.
    const std::optional<qint64> number =
        typedHundredths(text, hundredthsKind(kind).value_or(HundredthsKind::MoneyAmount), &refusal);
    if (!number)
        errorBox(refusal);
    return number;
}

void onTypedChange(QLineEdit *field, std::function<void()> typed, std::function<void()> passed)
{
    // Both handlers share this flag, which lives as long as their connections. Only the user's
    // typing sets it, since setText does not emit textEdited.
    const auto edited = std::make_shared<bool>(false);
    QObject::connect(field, &QLineEdit::textEdited, field, [edited] { *edited = true; });
    QObject::connect(field, &QLineEdit::editingFinished, field,
                     [field, edited, typed = std::move(typed), passed = std::move(passed)] {
                         // The guard leaves a taken text marked modified and puts a refused
                         // one back unmarked; an emptied field it takes unmarked.
                         const bool taken = *edited && (field->isModified() || field->text().trimmed().isEmpty());
                         *edited = false;
                         if (taken)
                             typed();
                         else if (passed)
                             passed();
                     });
}

QLineEdit *typedNumberField(QWidget *parent, const char *name, TypedNumberKind kind)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    // The field owns its guard. Creating it here puts its editingFinished handler ahead of those
    // the caller connects later, which onTypedChange relies on.
    new TypedNumberGuard(f, kind);
    return f;
}

QList<RefusedInput> takePendingInput(QWidget *window)
{
    QList<RefusedInput> refused = commitOpenCellEdits(window);
    if (!window)
        return refused;
    for (TypedNumberGuard *guard : window->findChildren<TypedNumberGuard *>()) {
        QLineEdit *field = guard->field();
        // Kept before the check, because a refusal replaces the field's text with the last
        // accepted one.
        const QString typed = field->text();
        QString refusal;
        if (!guard->check(&refusal))
            refused.append({typedFieldName(window, field), typed, lineRule(refusal).section(u'\n', 0, 0).trimmed()});
    }
    // The focus may be on the line edit inside a spin box, so the search climbs through the
    // parents up to the window. The spin box then takes over text that was typed but not yet
    // turned into its value.
    for (QWidget *w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            spin->interpretText();
            break;
        }
    return refused;
}

} // namespace orv
