#pragma once
// The days a period kind covers in a year: 0 and 17 the whole year, 1 to
// 12 that month, 13 to 16 the quarters. Used by the period dialog.

#include "core/time/TimeBase.h"

namespace orv {

struct PeriodDays {
    DayNumber start = 0;
    DayNumber end = 0;
};

PeriodDays periodDays(int kind, int year);

} // namespace orv
