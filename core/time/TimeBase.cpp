#include "core/time/TimeBase.h"

#include "core/Globals.h"
#include "core/time/ClDate.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orv {

quint64 msTimer() { return quint64(platform::clock().monotonicUs() / 1000); }
quint64 usTimer() { return quint64(platform::clock().monotonicUs()); }

void sleepMs(qint64 ms) { platform::clock().sleepMs(ms); }

// Asking the time zone costs a look at the zone file each time; a load
// converts a million dates. The offset only changes at a transition, and
// transitions fall on whole minutes, so the answer is kept for the minute
// and for the zone it was asked in.
qint64 localOffsetSeconds()
{
    struct Cached {
        qint64 minute = std::numeric_limits<qint64>::min();
        bool zoneSet = false;
        QByteArray zone;
        qint64 offset = 0;
    };
    static Cached cached;
    const qint64 ms = platform::clock().wallMs();
    const qint64 minute = ms / 60000 - (ms % 60000 < 0 ? 1 : 0);
    const char *zone = std::getenv("TZ");
    if (minute != cached.minute || (zone != nullptr) != cached.zoneSet || (zone && cached.zone != zone)) {
        cached = {minute, zone != nullptr, QByteArray(zone), QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()};
    }
    return cached.offset;
}

Date nowDate() { return Date{double(platform::clock().wallMs()) / 1000.0}; }

Seconds1904 nowSeconds() { return secondsOfDate(nowDate()); }

Seconds1904 secondsOfDate(const Date &date)
{
    return localOffsetSeconds() + qint64(std::trunc(date.secs)) + kSeconds1904To1970;
}

Date dateOfSeconds(Seconds1904 s) { return Date{double(s - localOffsetSeconds() - kSeconds1904To1970)}; }

namespace {
double daysSince1904(const Date &date)
{
    return (double(localOffsetSeconds()) + date.secs) / 86400.0 + double(kDays1904To1970);
}
} // namespace

DayNumber dayNumberOfDate(const Date &date)
{
    return DayNumber(quint64(qint64(std::trunc(daysSince1904(date)))) & 0xFFFF);
}

bool dayNumberFits(const Date &date)
{
    // Floor, not truncation: noon of 31.12.1903 lies before day 0.
    const double days = std::floor(daysSince1904(date));
    return days >= 0.0 && days <= 65535.0;
}

Date dateOfDayNumber(DayNumber n) { return Date{double(qint64(n) * 86400 - localOffsetSeconds() - 2082801600)}; }

DayNumber dayNumberOfDate(const std::optional<Date> &date) { return date ? dayNumberOfDate(*date) : DayNumber(0); }

DayNumber todayDayNumber() { return dayNumberOfDate(nowDate()); }

std::optional<Date> dateOfComponents(int year, int month, int day, int hour, int minute, int second)
{
    const QDate d(year, month, day, g.calendar);
    const QTime t(hour, minute, second);
    if (d.isValid() && t.isValid())
        return Date::fromDateTime(QDateTime(d, t));
    // Components out of range roll over into the next unit, as a calendar does.
    QDate start(year, 1, 1, g.calendar);
    if (!start.isValid())
        return std::nullopt;
    start = start.addMonths(month - 1, g.calendar).addDays(day - 1);
    const QDateTime dt = QDateTime(start, QTime(0, 0)).addSecs(qint64(hour) * 3600 + qint64(minute) * 60 + second);
    if (!dt.isValid())
        return std::nullopt;
    return Date::fromDateTime(dt);
}

Date dateOfDayMonthYear(int day, int month, int year)
{
    month = qBound(1, month, 12);
    day = qBound(1, day, g.calendar.daysInMonth(month, year));
    return Date::fromDateTime(QDateTime(QDate(year, month, day, g.calendar), QTime(12, 0)));
}

namespace {

// Translates a Unicode date pattern into Qt's letters. Quoted literals keep
// their quotes (Qt uses the same rule); letters Qt reads the same way pass.
QString qtDateFormat(const QString &pattern, bool *twoDigitYear)
{
    QString out;
    *twoDigitYear = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern.at(i + n) == c)
            ++n;
        const QString run = pattern.mid(i, n);
        switch (c.unicode()) {
        case u'y':
        case u'u':
            if (n == 2) {
                out += QStringLiteral("yy");
                *twoDigitYear = true;
            } else {
                out += QStringLiteral("yyyy");
            }
            break;
        case u'E': out += n >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd"); break;
        case u'a': out += QStringLiteral("AP"); break;
        case u'S': out += QString(qMin<qsizetype>(n, 3), u'z'); break;
        case u'k': out += QString(n, u'H'); break;
        default: out += run;
        }
        i += n;
    }
    return out;
}

} // namespace

std::optional<Date> dateFromText(const QString &text, const QString &format, bool keepTime)
{
    bool twoDigitYear = false;
    const QString qtFormat = qtDateFormat(format, &twoDigitYear);
    QDateTime dt = QDateTime::fromString(text, qtFormat);
    if (!dt.isValid())
        return std::nullopt;
    if (twoDigitYear) {
        // Two-digit years fall within the 80 years before and 20 after now.
        const int thisYear = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date().year();
        int year = dt.date().year();
        while (year < thisYear - 80)
            year += 100;
        dt = QDateTime(QDate(year, dt.date().month(), dt.date().day()), dt.time());
        if (!dt.isValid())
            return std::nullopt;
    }
    Date date = Date::fromDateTime(dt);
    if (!keepTime)
        date.secs += 43200.0;
    return date;
}

int yearOfDayNumber(DayNumber n) { return ClDate(dateOfDayNumber(n)).year(); }
int monthOfDayNumber(DayNumber n) { return ClDate(dateOfDayNumber(n)).month(); }
int dayOfDayNumber(DayNumber n) { return ClDate(dateOfDayNumber(n)).day(); }

} // namespace orv
