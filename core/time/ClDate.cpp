/*
 * Converts the point in time to local time once, in the constructor, and answers everything from
 * that copy. The calendar is not copied: the methods that use it read it from g at each call, so a
 * change there alters the answers of existing objects.
 */
#include "core/time/ClDate.h"

#include "core/Globals.h"

#include <QLocale>

namespace orv {

ClDate::ClDate(const Date &date) : local_(date.toDateTime().toLocalTime()) {}

int ClDate::year() const { return local_.date().year(g.calendar); }
int ClDate::month() const { return local_.date().month(g.calendar); }
int ClDate::day() const { return local_.date().day(g.calendar); }
int ClDate::hour() const { return local_.time().hour(); }
int ClDate::minute() const { return local_.time().minute(); }
int ClDate::second() const { return local_.time().second(); }
// Qt counts from Monday 1 to Sunday 7; an invalid date, 0 there, becomes -1.
int ClDate::weekday() const { return local_.date().dayOfWeek(g.calendar) - 1; }
// Early January can belong to the last week of the year before: 1 January 2021 gives 53.
int ClDate::weekOfYear() const { return local_.date().weekNumber(); }

QString ClDate::weekdayShort() const { return QLocale().toString(local_.date(), u"ddd", g.calendar); }
QString ClDate::weekdayLong() const { return QLocale().toString(local_.date(), u"dddd", g.calendar); }
QString ClDate::monthText() const { return QLocale().toString(local_.date(), u"MMMM", g.calendar); }

Date ClDate::dateByAddingYears(int years, int months, int days, int hours, int minutes, int seconds) const
{
    // Calendar units keep the wall-clock time across daylight-saving
    // changes; hours, minutes and seconds are elapsed time.
    QDate d = local_.date();
    if (years || months) {
        // Qt cuts a day the target month lacks to its last one, and the days are added after that:
        // in the Gregorian calendar 31 January 2023 plus one month and one day is 1 March.
        d = d.addYears(years, g.calendar);
        d = d.addMonths(months, g.calendar);
    }
    d = d.addDays(days);
    QDateTime dt(d, local_.time());
    dt = dt.addSecs(qint64(hours) * 3600 + qint64(minutes) * 60 + seconds);
    return Date::fromDateTime(dt);
}

} // namespace orv
