#include "core/time/DateText.h"

#include "core/Globals.h"
#include "core/text/Format.h"
#include "core/time/ClDate.h"

#include <QLocale>
#include <cmath>

namespace orv {

namespace {

bool isDayZero(const Date &date)
{
    const double days = std::floor((double(localOffsetSeconds()) + date.secs) / 86400.0) + double(kDays1904To1970);
    return days == 0.0;
}

QString englishOrdinal(int day)
{
    const int tens = day % 100 / 10;
    const char *suffix = "th";
    if (tens != 1) {
        switch (day % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return fmt("%dJx%@", day, suffix);
}

// The date patterns of the user's language. Qt knows a short and a long
// form; medium is the short one with the full year, long the long one
// without the weekday.
QString datePattern(const QLocale &locale, int style)
{
    switch (style) {
    case 1: return locale.dateFormat(QLocale::ShortFormat);
    case 2: {
        QString f = locale.dateFormat(QLocale::ShortFormat);
        if (!f.contains(QLatin1String("yyyy")))
            f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return f;
    }
    case 3: {
        QString f = locale.dateFormat(QLocale::LongFormat);
        f.remove(QLatin1String("dddd, "));
        f.remove(QLatin1String(", dddd"));
        f.remove(QLatin1String("dddd "));
        return f.trimmed();
    }
    case 4: return locale.dateFormat(QLocale::LongFormat);
    default: return QString();
    }
}

QString timePattern(const QLocale &locale, int style)
{
    switch (style) {
    case 0: return locale.timeFormat(QLocale::ShortFormat);
    case 1: {
        QString f = locale.timeFormat(QLocale::LongFormat);
        f.remove(QLatin1String(" t"));
        return f.trimmed();
    }
    case 2:
    case 3: return locale.timeFormat(QLocale::LongFormat);
    default: return QString();
    }
}

} // namespace

QString dateText(const std::optional<Date> &date, int style)
{
    if (!date || isDayZero(*date))
        return QString();
    const ClDate d(*date);
    if (style == 5)
        return fmt("%02ld.%02ld.", d.day(), d.month());
    if (style == 6) {
        static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
        return fmt("%@ %@ %ld", englishOrdinal(d.day()), months[d.month() - 1], d.year());
    }
    const QLocale locale;
    const QString pattern = datePattern(locale, style);
    if (pattern.isEmpty())
        return QString();
    return locale.toString(d.local().date(), pattern, g.calendar);
}

QString timeText(const std::optional<Date> &date, int style)
{
    if (!date)
        return QString();
    const QLocale locale;
    const QString pattern = timePattern(locale, style);
    if (pattern.isEmpty())
        return QString();
    return locale.toString(ClDate(*date).local(), pattern);
}

QString dayNumberText(DayNumber n, int style) { return dateText(dateOfDayNumber(n), style); }
QString secondsDateText(Seconds1904 s, int style) { return dateText(dateOfSeconds(s), style); }
QString secondsTimeText(Seconds1904 s, int style) { return timeText(dateOfSeconds(s), style); }

} // namespace orv
