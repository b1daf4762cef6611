#pragma once
// SIGTERM (and SIGINT, SIGHUP) delivered into the event loop: the signal
// handler only writes one byte into a pipe; the loop reads it and emits
// `requested`, which the program answers with its normal quit sequence.
// Once installed, the handler stays for the rest of the process: a signal
// after this object has gone (the program's own teardown) is ignored.

#include <QObject>

class QSocketNotifier;

namespace orv::platform {

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;
    bool installed() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace orv::platform
