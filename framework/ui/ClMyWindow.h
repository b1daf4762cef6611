#pragma once
// The window base of every window that is not a dialog: the list windows
// and the other program windows. A window asks windowShouldClose before it
// closes; the base always agrees. A window that is looked at and put away
// (a preview, a picker, a print window) closes on Escape, as a dialog does.

#include <QMainWindow>

namespace orv {

class ClMyWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ClMyWindow(QWidget *parent = nullptr);
    virtual bool windowShouldClose();
    // Escape closes the window from any of its fields.
    void closeOnEscape();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace orv
