#include "core/time/TimeBase.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace orv {

quint64 msTimer() { return quint64(platform::clock().monotonicUs() / 1000); }
quint64 usTimer() { return quint64(platform::clock().monotonicUs()); }

void sleepMs(qint64 ms) { platform::clock().sleepMs(ms); }

qint64 localOffsetSeconds()
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs());
    return now.offsetFromUtc();
}

Date nowDate() { return Date{double(platform::clock().wallMs()) / 1000.0}; }

Seconds1904 nowSeconds() { return secondsOfDate(nowDate()); }

Seconds1904 secondsOfDate(const Date &date)
{
    return localOffsetSeconds() + qint64(std::trunc(date.secs)) + kSeconds1904To1970;
}

Date dateOfSeconds(Seconds1904 s) { return Date{double(s - localOffsetSeconds() - kSeconds1904To1970)}; }

DayNumber dayNumberOfDate(const Date &date)
{
    const double days = (double(localOffsetSeconds()) + date.secs) / 86400.0 + double(kDays1904To1970);
    return DayNumber(quint64(qint64(std::trunc(days))) & 0xFFFF);
}

Date dateOfDayNumber(DayNumber n)
{
    return Date{double(qint64(n) * 86400 - localOffsetSeconds() - 2082801600)};
}

DayNumber todayDayNumber() { return dayNumberOfDate(nowDate()); }

} // namespace orv
