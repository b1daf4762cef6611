#include "framework/ui/ClMyWindow.h"

#include <QCloseEvent>

namespace orv {

ClMyWindow::ClMyWindow(QWidget *parent) : QMainWindow(parent) {}

bool ClMyWindow::windowShouldClose() { return true; }

void ClMyWindow::closeEvent(QCloseEvent *event)
{
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}

} // namespace orv
