#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace orv::test {

ModalDriver::ModalDriver(Action action, int watchdogMs) : action_(std::move(action))
{
    poll_.setInterval(0);
    connect(&poll_, &QTimer::timeout, this, &ModalDriver::poll);
    poll_.start();
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(watchdogMs);
    connect(&watchdog_, &QTimer::timeout, this, &ModalDriver::watchdog);
    watchdog_.start();
}

ModalDriver::~ModalDriver() { EXPECT_TRUE(acted_) << "no modal window came up"; }

void ModalDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || acted_)
        return;
    poll_.stop();
    acted_ = true;
    actedOn_ = modal;
    inAction_ = true;
    action_(modal);
    inAction_ = false;
    // The limit for the window the action left open starts now.
    if (actedOn_ && actedOn_->isVisible())
        watchdog_.start();
    else
        watchdog_.stop();
}

void ModalDriver::watchdog()
{
    if (!acted_) {
        // Not up yet: on a loaded machine a quit and a new start can take
        // longer than the limit. Giving up here would leave the window,
        // once it comes, open with nobody to answer it; a window that has
        // just come up is acted on.
        if (QApplication::activeModalWidget())
            poll();
        else
            watchdog_.start();
        return;
    }
    if (inAction_) {
        // The action is still typing into its window.
        watchdog_.start();
        return;
    }
    QWidget *modal = actedOn_.data();
    if (!modal || !modal->isVisible())
        return;
    ADD_FAILURE() << "modal window " << qPrintable(modal->objectName()) << " still open: closed by the watchdog";
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void ModalDriver::pressKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void ModalDriver::clickButton(QWidget *modal, const QString &objectName)
{
    auto *button = modal->findChild<QAbstractButton *>(objectName);
    ASSERT_NE(button, nullptr) << qPrintable(objectName);
    button->click();
}

void ModalDriver::chooseFile(QWidget *modal, const QString &path)
{
    auto *panel = qobject_cast<QFileDialog *>(modal);
    ASSERT_NE(panel, nullptr) << qPrintable(modal->objectName());
    panel->setDirectory(QFileInfo(path).absolutePath());
    panel->selectFile(path);
    QMetaObject::invokeMethod(panel, "accept");
}

} // namespace orv::test
