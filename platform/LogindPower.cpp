/*
 * Keeps two logind locks as file descriptors, where holding the descriptor is holding the lock.
 * Registration checks the bus and the service, connects the sleep signal and then takes the delay
 * lock. Before a sleep, willSleep goes out and the lock stays held until allowSleep drops it;
 * after waking, a lock is taken again before hasPoweredOn. The idle lock comes and goes
 * separately, but only once registration has succeeded.
 */
#include "platform/LogindPower.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace orv::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

LogindPower::LogindPower(QObject *parent) : QObject(parent) {}

LogindPower::~LogindPower() = default;

QVariantList LogindPower::inhibitArguments(Lock lock)
{
    const bool delay = lock == Lock::SleepDelay;
    return {delay ? QStringLiteral("sleep") : QStringLiteral("idle"), QStringLiteral("Orvidan X"),
            QStringLiteral("Netzwerk-Abgleich der Firmendaten"),
            delay ? QStringLiteral("delay") : QStringLiteral("block")};
}

QDBusUnixFileDescriptor LogindPower::inhibit(Lock lock, QString *error)
{
    // The call blocks until logind replies. A failure gives an invalid descriptor, which callers
    // test with isValid; the error text is optional.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call.setArguments(inhibitArguments(lock));
    const QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call);
    if (!reply.isValid()) {
        if (error)
            *error = reply.error().message();
        return {};
    }
    return reply.value();
}

LogindPower::Registration LogindPower::registerForPower(QString *detail)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (detail)
            *detail = QStringLiteral("kein System-Bus");
        return Registration::Unavailable;
    }
    // An invalid reply counts like an absent service, so both end as Unavailable, while failures
    // after this point are Refused.
    const QDBusReply<bool> present = bus.interface()->isServiceRegistered(kService);
    if (!present.isValid() || !present.value()) {
        if (detail)
            *detail = QStringLiteral("kein systemd-logind");
        return Registration::Unavailable;
    }
    // D-Bus signals can only be connected by slot signature.
    if (!bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)))) {
        if (detail)
            *detail = bus.lastError().message();
        return Registration::Refused;
    }
    // The signal is connected before the lock is taken, so no sleep can be held up by a lock whose
    // announcement would go unheard.
    delayFd_ = inhibit(Lock::SleepDelay, detail);
    if (!delayFd_.isValid())
        return Registration::Refused;
    registered_ = true;
    return Registration::Registered;
}

void LogindPower::setSleepBlocked(bool blocked)
{
    // Asking for the state already held does nothing. After a failed attempt sleepBlocked() is
    // still false, so the next call with true tries again.
    if (!registered_ || blocked == sleepBlocked())
        return;
    // Assigning an empty descriptor closes the held one, provided no other copy exists, and logind
    // then ends the lock.
    blockFd_ = blocked ? inhibit(Lock::IdleBlock, nullptr) : QDBusUnixFileDescriptor();
}

void LogindPower::allowSleep() { delayFd_ = QDBusUnixFileDescriptor(); }

void LogindPower::prepareForSleep(bool start)
{
    if (start) {
        // Logind waits for the delay lock only up to its own time limit, so whoever handles this
        // signal should finish quickly and call allowSleep.
        Q_EMIT willSleep();
    } else {
        // If allowSleep was not called, the old lock is still valid and is kept; otherwise a new
        // one is needed for the next sleep.
        if (!delayFd_.isValid())
            delayFd_ = inhibit(Lock::SleepDelay, nullptr);
        Q_EMIT hasPoweredOn();
    }
}

} // namespace orv::platform
