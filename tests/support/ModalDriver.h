#pragma once
// Acts on the next modal window (a dialog run with exec(), a file panel)
// from inside its event loop, so a test can drive code that must be modal.
// A watchdog closes a modal window still open after a few seconds and
// fails the test, so nothing can hang. Header-only: for window tests.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace orv::test
{

class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> act, int watchdogMs = 5000) : act_(std::move(act))
    {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            poll_.stop();
            ++acted_;
            act_(w);
        });
        poll_.start();
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(top); d && d->isVisible()) {
                        ADD_FAILURE() << "dialog left open: " << qPrintable(d->objectName());
                        d->reject();
                    }
                return;
            }
            ADD_FAILURE() << "modal window left open: " << qPrintable(w->objectName());
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        watchdog_.start(watchdogMs);
    }
    int acted() const { return acted_; }

private:
    std::function<void(QWidget *)> act_;
    QTimer poll_;
    QTimer watchdog_;
    int acted_ = 0;
};

} // namespace orv::test
