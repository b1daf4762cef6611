#pragma once
// Runs a test in another time zone and restores the one before.

#include <QByteArray>
#include <cstdlib>
#include <ctime>

namespace orv::test {

class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char *zone) : old_(qgetenv("TZ"))
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneGuard()
    {
        setenv("TZ", old_.constData(), 1);
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard &) = delete;
    TimeZoneGuard &operator=(const TimeZoneGuard &) = delete;

private:
    QByteArray old_;
};

} // namespace orv::test
