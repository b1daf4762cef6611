/*
 * Puts the window's closing under one question: closing by the user and the Escape shortcut both
 * arrive at closeEvent, which accepts or ignores the event as the virtual windowShouldClose
 * answers.
 */
#include "framework/ui/ClMyWindow.h"

#include <QCloseEvent>
#include <QShortcut>

namespace orv {

ClMyWindow::ClMyWindow(QWidget *parent) : QMainWindow(parent) {}

bool ClMyWindow::windowShouldClose() { return true; }

void ClMyWindow::closeOnEscape()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("closeOnEscape"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ClMyWindow::closeEvent(QCloseEvent *event)
{
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}

} // namespace orv
