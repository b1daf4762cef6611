#pragma once
// System sleep and wake through systemd-logind on the system bus: the
// PrepareForSleep signal, a "sleep" delay inhibitor held so that the program
// can stop its connections before the machine sleeps, and an "idle" block
// inhibitor held while idle sleep must be refused (a sleep the user asks
// for still goes ahead). Machines without a system bus or without logind
// (containers, CI) simply have no power handling.

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QVariantList>

namespace orv::platform {

class LogindPower : public QObject {
    Q_OBJECT
public:
    enum class Registration { Registered, Unavailable, Refused };

    explicit LogindPower(QObject *parent = nullptr);
    ~LogindPower() override;

    // Subscribes to the sleep signal and takes the delay inhibitor.
    Registration registerForPower(QString *detail = nullptr);
    bool registered() const { return registered_; }

    // The two locks the program takes and the arguments of logind's
    // Inhibit call for each (what, who, why, mode).
    enum class Lock { SleepDelay, IdleBlock };
    static QVariantList inhibitArguments(Lock lock);

    // Holds or releases the block inhibitor that refuses idle sleep.
    void setSleepBlocked(bool blocked);
    bool sleepBlocked() const { return blockFd_.isValid(); }

    // Lets a pending sleep go on (releases the delay inhibitor).
    void allowSleep();

Q_SIGNALS:
    void willSleep();
    void hasPoweredOn();

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    QDBusUnixFileDescriptor inhibit(Lock lock, QString *error);

    bool registered_ = false;
    QDBusUnixFileDescriptor delayFd_;
    QDBusUnixFileDescriptor blockFd_;
};

} // namespace orv::platform
