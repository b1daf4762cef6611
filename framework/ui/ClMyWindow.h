#pragma once
// The window base of every window that is not a dialog: the list windows
// and the other program windows. A window asks windowShouldClose before it
// closes; the base always agrees.

#include <QMainWindow>

namespace orv {

class ClMyWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ClMyWindow(QWidget *parent = nullptr);
    virtual bool windowShouldClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace orv
