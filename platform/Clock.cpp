/*
 * Hands out the system's clock until setClock() installs another, which must then live until it is
 * replaced.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QThread>
#include <ctime>

namespace orv::platform {

namespace {

class SystemClock final : public Clock {
public:
    qint64 wallMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 monotonicUs() const override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Fractions of a microsecond are cut: 2 s and 5000999 ns give 2005000.
        return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    void sleepMs(qint64 ms) const override
    {
        // A negative wait would turn into a huge unsigned one.
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }
};

const SystemClock systemClock;
const Clock *currentClock = &systemClock;

} // namespace

const Clock &clock() { return *currentClock; }

void setClock(const Clock *c) { currentClock = c ? c : &systemClock; }

} // namespace orv::platform
