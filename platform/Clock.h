#pragma once
// The one clock of the program: wall time and a monotonic counter. Every
// "now", "today", msTimer and usTimer reads it, so tests install a clock of
// their own and step time instead of sleeping.

#include <QtGlobal>

namespace orv::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 wallMs() const = 0;         // milliseconds since 1970-01-01 00:00 UTC
    virtual qint64 monotonicUs() const = 0;    // microseconds since an arbitrary start
    virtual void sleepMs(qint64 ms) const = 0; // blocks the main thread
};

const Clock &clock();
// Installs a clock (not owned); nullptr goes back to the system clock.
void setClock(const Clock *c);

} // namespace orv::platform
