#pragma once
// The program's time units: Seconds1904 and DayNumber (both counted in
// local time from 1 January 1904) and the monotonic millisecond and
// microsecond clocks. The local offset is the one in force now, not the one
// at the converted date, so that stored values stay comparable across
// daylight-saving changes. All readings come from platform::clock().

#include "core/record/ValueKinds.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orv {

using DayNumber = quint16;
using Seconds1904 = qint64;

inline constexpr qint64 kSeconds1904To1970 = 2082844800;
inline constexpr qint64 kDays1904To1970 = 24107;

quint64 msTimer();
quint64 usTimer();
void sleepMs(qint64 ms);

qint64 localOffsetSeconds(); // the system time zone's offset from GMT now
Seconds1904 nowSeconds();
Date nowDate();
Seconds1904 secondsOfDate(const Date &date);
Date dateOfSeconds(Seconds1904 s);
// The day number of the date; a date outside 1.1.1904 to 5.6.2083 wraps
// around (see dayNumberFits).
DayNumber dayNumberOfDate(const Date &date);
DayNumber dayNumberOfDate(const std::optional<Date> &date); // 0 for no date
// True when the date's day lies within the day numbers.
bool dayNumberFits(const Date &date);
Date dateOfDayNumber(DayNumber n);                          // 12:00 local time of day n
DayNumber todayDayNumber();

// The open end of a period, and the first day that counts as open in texts
// (6 February 2040).
inline constexpr DayNumber kOpenEndDay = 65535;
inline constexpr DayNumber kFirstOpenEndDay = 49710;

// Calendar dates through the calendar of `g`, in local time.
std::optional<Date> dateOfComponents(int year, int month, int day, int hour, int minute, int second);
// 12:00 of the day, the day lowered to the month's length; month 1 to 12.
Date dateOfDayMonthYear(int day, int month, int year);
// Parses with the fixed English (POSIX) conventions in the system time
// zone; `format` uses the Unicode date-pattern letters ("d.M.yyyy",
// "yyyy-MM-dd'T'HH:mm:ss"). Unless keepTime, 12 hours are added so that a
// date-only format gives noon. No date when the text does not fit.
std::optional<Date> dateFromText(const QString &text, const QString &format, bool keepTime);

int yearOfDayNumber(DayNumber n);
int monthOfDayNumber(DayNumber n);
int dayOfDayNumber(DayNumber n);

} // namespace orv
