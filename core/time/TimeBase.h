#pragma once
// The program's time units: Seconds1904 and DayNumber (both counted in
// local time from 1 January 1904) and the monotonic millisecond and
// microsecond clocks. The local offset is the one in force now, not the one
// at the converted date, so that stored values stay comparable across
// daylight-saving changes. All readings come from platform::clock().

#include "core/record/ValueKinds.h"

#include <QtGlobal>

namespace orv {

using DayNumber = quint16;
using Seconds1904 = qint64;

inline constexpr qint64 kSeconds1904To1970 = 2082844800;
inline constexpr qint64 kDays1904To1970 = 24107;

quint64 msTimer();
quint64 usTimer();
void sleepMs(qint64 ms);

qint64 localOffsetSeconds();          // the system time zone's offset from GMT now
Seconds1904 nowSeconds();
Date nowDate();
Seconds1904 secondsOfDate(const Date &date);
Date dateOfSeconds(Seconds1904 s);
DayNumber dayNumberOfDate(const Date &date);
Date dateOfDayNumber(DayNumber n);
DayNumber todayDayNumber();

} // namespace orv
