#pragma once
// System sleep and wake through systemd-logind on the system bus: the
// PrepareForSleep signal, a "delay" inhibitor held so that the program can
// stop its connections before the machine sleeps, and a "block" inhibitor
// held while sleep must be refused. Machines without a system bus or
// without logind (containers, CI) simply have no power handling.

#include <QDBusUnixFileDescriptor>
#include <QObject>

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

    // Holds or releases the block inhibitor that refuses sleep.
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
    QDBusUnixFileDescriptor inhibit(const QString &mode, QString *error);

    bool registered_ = false;
    QDBusUnixFileDescriptor delayFd_;
    QDBusUnixFileDescriptor blockFd_;
};

} // namespace orv::platform
