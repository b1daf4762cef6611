/*
 * Turns Qt's application state changes into two log lines, one for coming to the front and one for
 * leaving it.
 */
#include "core/ui/ClAppBase.h"

#include "core/log/Protocol.h"

#include <QGuiApplication>

namespace orv {

ClAppBase::ClAppBase(QObject *parent) : QObject(parent)
{
    // Without a GUI application the cast gives null and nothing is connected; the hidden and
    // suspended states call neither method.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationWillBecomeActive();
            else if (state == Qt::ApplicationInactive)
                applicationWillResignActive();
        });
    }
}

void ClAppBase::applicationWillResignActive() { protocolLog("Become background"); }

void ClAppBase::applicationWillBecomeActive() { protocolLog("Become foreground"); }

} // namespace orv
