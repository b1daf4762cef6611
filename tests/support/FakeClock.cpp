/*
 * Installs itself as the platform clock while it lives; destroying a nested one does not bring
 * back the outer.
 */
#include "tests/support/FakeClock.h"

namespace orv::test {

FakeClock::FakeClock(const QDateTime &start) : wallMs_(start.toMSecsSinceEpoch()) { platform::setClock(this); }

FakeClock::~FakeClock() { platform::setClock(nullptr); }

void FakeClock::sleepMs(qint64 ms) const { advanceMs(ms); }

void FakeClock::advanceMs(qint64 ms) const
{
    wallMs_ += ms;
    monoUs_ += ms * 1000;
}

} // namespace orv::test
