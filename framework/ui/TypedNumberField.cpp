#include "framework/ui/TypedNumberField.h"

#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/text/DecimalText.h"
#include "core/text/TypedDecimal.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace orv {

TypedNumberGuard::TypedNumberGuard(QLineEdit *field, TypedNumberKind kind)
    : QObject(field), field_(field), kind_(kind), accepted_(field->text())
{
    // Text set by the program (not typed) is the value to go back to.
    connect(field, &QLineEdit::textChanged, this, [this] {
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
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !check())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TypedNumberGuard::check()
{
    if (checking_ || !field_->isModified())
        return true;
    const QString typed = field_->text();
    if (typed.trimmed().isEmpty()) {
        accepted_ = QString();
        field_->setModified(false);
        return true;
    }
    const std::optional<double> value = typedDecimal(typed);
    checking_ = true;
    if (!value) {
        field_->setText(accepted_);
        errorBox(typedDecimalRefusal(typed));
    } else {
        field_->setText(kind_ == TypedNumberKind::TwoDecimals ? amountText(hundredthsFromDouble(*value))
                                                         : decimalText(*value));
        // Still the user's change for handlers that look for one.
        field_->setModified(true);
    }
    checking_ = false;
    return value.has_value();
}

std::optional<double> typedCellNumber(const QVariant &value)
{
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> number = typedDecimal(text);
    if (!number)
        errorBox(typedDecimalRefusal(text));
    return number;
}

QLineEdit *typedNumberField(QWidget *parent, const char *name, TypedNumberKind kind)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    new TypedNumberGuard(f, kind);
    return f;
}

} // namespace orv
