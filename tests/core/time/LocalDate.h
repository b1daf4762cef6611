#pragma once
// A date at a wall-clock time of the local time zone, for the date tests.

#include "core/record/ValueKinds.h"

#include <QDateTime>

namespace orv::test {

inline Date localDate(int y, int m, int d, int h, int min = 0, int s = 0)
{
    return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

} // namespace orv::test
