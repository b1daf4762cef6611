#pragma once
// The recalculation after a change of bookings, accounts, groups, the
// period or the display settings: the balances up to the period's end and
// the profit and VAT figures. installPeriodRefresh connects the period
// choice of the core to it and to the booking lists (once, at start).

namespace orv {

// Recomputes the balances up to "TimeEnd" and the profit figures; force
// says a window asked for the figures themselves.
void recalcKonten(bool force);
int recalcKontenCount();
void resetRecalcKontenCount();

void installPeriodRefresh();

} // namespace orv
