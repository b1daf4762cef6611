#include "core/time/DateText.h"

#include "core/Globals.h"
#include "core/text/Format.h"
#include "core/time/ClDate.h"
#include "platform/Clock.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>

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

// A list repaints the same few days at every key, and each text asks the
// time zone (a look at the zone file on Linux, unless TZ is set). What the
// text of a day depends on is kept beside the texts: the locale, the
// calendar, the time zone named in TZ and the local offset now, and the
// minute of the clock (the zone's rules may change behind the offset).
QString dayNumberText(DayNumber n, int style)
{
    struct Kept {
        QLocale locale;
        QCalendar calendar;
        QByteArray zone;
        qint64 offset = 0;
        qint64 minute = std::numeric_limits<qint64>::min();
        QHash<quint64, QString> texts;
    };
    static Kept kept;
    const QLocale locale;
    const QByteArray zone = qgetenv("TZ");
    const qint64 offset = localOffsetSeconds();
    const qint64 ms = platform::clock().wallMs();
    const qint64 minute = ms / 60000 - (ms % 60000 < 0 ? 1 : 0);
    if (kept.minute != minute || kept.offset != offset || kept.zone != zone || !(kept.locale == locale) ||
        kept.calendar.name() != g.calendar.name() || kept.texts.size() >= 4096) {
        kept.locale = locale;
        kept.calendar = g.calendar;
        kept.zone = zone;
        kept.offset = offset;
        kept.minute = minute;
        kept.texts.clear();
    }
    const quint64 key = (quint64(n) << 8) | quint8(style);
    if (const auto it = kept.texts.constFind(key); it != kept.texts.cend())
        return it.value();
    const QString text = dateText(dateOfDayNumber(n), style);
    kept.texts.insert(key, text);
    return text;
}

QString secondsDateText(Seconds1904 s, int style) { return dateText(dateOfSeconds(s), style); }
QString secondsTimeText(Seconds1904 s, int style) { return timeText(dateOfSeconds(s), style); }

} // namespace orv
