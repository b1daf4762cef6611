#pragma once
// The calendar view of a point in time that every date computation of the
// program goes through: components, weekday, week of the year, names and
// date arithmetic, all in local time with the calendar of `g`.

#include "core/record/ValueKinds.h"

#include <QDateTime>
#include <QString>

namespace orv {

class ClDate {
public:
    explicit ClDate(const Date &date);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int weekday() const;    // 0 Monday ... 6 Sunday
    int weekOfYear() const; // the German (ISO) week
    QString weekdayShort() const;
    QString weekdayLong() const;
    QString monthText() const;

    Date dateByAddingYears(int years, int months, int days, int hours, int minutes, int seconds) const;

    const QDateTime &local() const { return local_; }

private:
    QDateTime local_;
};

} // namespace orv
