/*
 * Asks logind over the system bus for an idle block and holds the descriptor it answers with; the
 * block lasts as long as that descriptor is open. Callers reach it through activityInhibitor(),
 * which hands out the built-in object until setActivityInhibitor() puts another in its place. A
 * swap does not carry a held block over: end() has to reach the same object as begin().
 */
#include "platform/ActivityInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

namespace orv::platform {

namespace {

class LogindIdleInhibitor final : public ActivityInhibitor {
public:
    bool begin(const QString &reason) override
    {
        // A repeated begin() keeps the block it holds, with its first reason.
        if (fd_.isValid())
            return true;
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << QStringLiteral("idle") << QStringLiteral("Orvidan X") << reason << QStringLiteral("block");
        // The calling thread waits here, for two seconds at most.
        const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 2000);
        if (!reply.isValid())
            return false;
        fd_ = reply.value();
        return fd_.isValid();
    }
    // Closing the descriptor releases the inhibitor.
    void end() override { fd_ = QDBusUnixFileDescriptor(); }

private:
    QDBusUnixFileDescriptor fd_;
};

LogindIdleInhibitor logind;
ActivityInhibitor *currentInhibitor = &logind;

} // namespace

ActivityInhibitor &activityInhibitor() { return *currentInhibitor; }

void setActivityInhibitor(ActivityInhibitor *inhibitor) { currentInhibitor = inhibitor ? inhibitor : &logind; }

} // namespace orv::platform
