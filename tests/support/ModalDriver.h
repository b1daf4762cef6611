#pragma once
// Acts on the next modal window of a window test: once a modal window is
// up (a dialog's exec(), a message box), the action runs on it inside the
// modal loop, so it can fill fields found by objectName and press a
// button. When the action has ended and left its window open, a watchdog
// closes that window after the time limit and fails the test, so a test
// can never hang on it; a driver whose window never came fails the test
// too (it waits for it as long as it lives). The limit counts from the
// action's end: however long a loaded machine takes to bring the window
// up or to type into it, neither that window nor a later one of another
// step is closed under the action.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace orv::test {

class ModalDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *modal)>;
    explicit ModalDriver(Action action, int watchdogMs = 5000);
    ~ModalDriver() override;

    bool acted() const { return acted_; }

    // Helpers for actions: press a key on a widget, click a named button.
    static void pressKey(QWidget *w, int key);
    static void clickButton(QWidget *modal, const QString &objectName);
    // Chooses the file in an open panel and confirms it.
    static void chooseFile(QWidget *modal, const QString &path);

private:
    void poll();
    void watchdog();

    Action action_;
    QTimer poll_;
    QTimer watchdog_;
    QPointer<QWidget> actedOn_;
    bool acted_ = false;
    bool inAction_ = false;
};

} // namespace orv::test
