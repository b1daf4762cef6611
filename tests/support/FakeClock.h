#pragma once
// A clock that tests step by hand: wall time and the monotonic counter move
// only through advance(); sleepMs advances too, so nothing really waits.

#include "platform/Clock.h"

#include <QDateTime>

namespace orv::test {

class FakeClock final : public platform::Clock {
public:
    // Starts at the given local time (default 2026-03-02 10:00 in the test time zone).
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    ~FakeClock() override;

    qint64 wallMs() const override { return wallMs_; }
    qint64 monotonicUs() const override { return monoUs_; }
    void sleepMs(qint64 ms) const override;

    void advanceMs(qint64 ms) const;
    void advanceSeconds(qint64 s) const { advanceMs(s * 1000); }
    void setWall(const QDateTime &dt) const { wallMs_ = dt.toMSecsSinceEpoch(); }

private:
    mutable qint64 wallMs_;
    mutable qint64 monoUs_ = 1000000000;
};

} // namespace orv::test
