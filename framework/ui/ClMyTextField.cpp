/*
 * Cuts overlong text once the base class has handled the key release, then emits action.
 */
#include "framework/ui/ClMyTextField.h"

#include "platform/Beep.h"

namespace orv {

ClMyTextField::ClMyTextField(QWidget *parent) : QLineEdit(parent) {}

void ClMyTextField::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // With limit 5, "abcdefg" becomes "abcde" before action goes out.
    if (lenLimit_ > 0 && quint64(text().size()) > lenLimit_) {
        platform::beep();
        setText(text().left(qsizetype(lenLimit_)));
    }
    Q_EMIT action();
}

void ClMyTextField::focusInEvent(QFocusEvent *event)
{
    Q_EMIT action();
    QLineEdit::focusInEvent(event);
}

} // namespace orv
