#pragma once
// Account balances. Until the accounts exist, recalcKonten only counts its
// calls; installPeriodRefresh connects the period choice of the core to the
// bookkeeping lists and balances (called once at program start).

namespace orv {

// Recomputes the balances up to the period end "TimeEnd"; with force also
// the profit and VAT figures.
void recalcKonten(bool force);
int recalcKontenCount();
void resetRecalcKontenCount();

void installPeriodRefresh();

} // namespace orv
