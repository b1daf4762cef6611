#pragma once
// A text field with an optional length limit: after every key release a
// longer text (typed or pasted) is cut to the limit with one beep. It
// reports `action` after every key release and when it takes the focus.

#include <QLineEdit>

namespace orv {

class ClMyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ClMyTextField(QWidget *parent = nullptr);

    quint64 lenLimit() const { return lenLimit_; }
    void setLenLimit(quint64 limit) { lenLimit_ = limit; }

Q_SIGNALS:
    void action();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    quint64 lenLimit_ = 0; // 0: no limit
};

} // namespace orv
