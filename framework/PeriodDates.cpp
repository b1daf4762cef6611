#include "framework/PeriodDates.h"

namespace orv {

PeriodDays periodDays(int kind, int year)
{
    int first = 1, last = 12;
    if (kind >= 1 && kind <= 12) {
        first = last = kind;
    } else if (kind >= 13 && kind <= 16) {
        first = (kind - 13) * 3 + 1;
        last = first + 2;
    }
    // Day 31 is lowered to the month's last day.
    return {dayNumberOfDate(dateOfDayMonthYear(1, first, year)), dayNumberOfDate(dateOfDayMonthYear(31, last, year))};
}

} // namespace orv
