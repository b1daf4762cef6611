#pragma once
// The date and time texts of the program. Styles of dateText: 0 none,
// 1 short, 2 medium, 3 long, 4 full (in the user's language), 5 "dd.MM."
// and 6 the English form with an ordinal ("22Jxnd March 2025", where the
// output engine sets the part after "Jx" as superscript). Time styles of
// timeText: 0 short, 1 medium, 2 long, 3 full.

#include "core/record/ValueKinds.h"
#include "core/time/TimeBase.h"

#include <QString>
#include <optional>

namespace orv {

// The empty text for no date and for 1 January 1904 (day 0).
QString dateText(const std::optional<Date> &date, int style);
QString timeText(const std::optional<Date> &date, int style);
QString dayNumberText(DayNumber n, int style);
QString secondsDateText(Seconds1904 s, int style);
QString secondsTimeText(Seconds1904 s, int style);

} // namespace orv
