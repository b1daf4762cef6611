#pragma once
// Recurring bookings: a rule of the rules table books itself into the
// journal once in every month its interval makes it due, on the day of
// month of its final day (`date`), clamped to the month's length. The
// rule's "RegelLastBuchDate" remembers the last day it was booked, which
// is how a second run over the same months knows to ask before booking
// again. Nothing books rules by itself: the journal's "book the rules of a
// period" and the rules list's "book now" are the only ways.

#include "bookkeeping/BuchStruct.h"
#include "core/record/Value.h"

#include <QString>

namespace orv {

// The interval texts ("1M" ... "1x") of the values 0 to 5; empty outside.
QString regelIntervalText(int interval);

// Whether the rule books in the month (1-12) of the year: a periodic rule
// in its months of every year, a one-off ("1x") only in the month and
// year of its day.
bool isRegelDue(const BuchStruct &rule, int month, int year);

// The rule's booking day in the month: the day of month of its `date`,
// the month's last day when that month is shorter.
DayNumber regelBuchDay(const BuchStruct &rule, int month, int year);

// Due in the month, not deleted, booked before, but not yet on or after
// its booking day of that month.
bool isRegelPending(const BuchStruct &rule, const Dict &ruleDic, int month, int year);

// Books the rule once on the day: a new booking made from the rule,
// numbered with the next free number of the day's year and moved to its
// sorted place; the rule remembers the day (never an earlier one than it
// already remembers, so that booking an old month again cannot make a
// later month look unbooked). The booking's index, or -1.
qint64 bookRegel(qint64 ruleIndex, DayNumber day);

// Books every due rule of the period start..end (both inclusive). A run
// that would make more than 120 bookings per rule asks first, naming
// the number and the period ("Abbrechen": -1, nothing booked). It asks
// before a month already booked ("Überspringen", "Abbrechen", "Nochmal")
// and at a rule's final month whether to delete it. -1 when the user
// stopped the run (or the program is stopping), else 0; the bookings made
// until then stay, each with its rule's day remembered.
int runRegeln(DayNumber start, DayNumber end);

// The period dialog first (from the bookkeeping period), then runRegeln;
// -1 when cancelled or stopped. The journal, the rules list and the
// balances are recomputed.
int runRegelnForChosenPeriod();

} // namespace orv
