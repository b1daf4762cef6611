#pragma once
// Account balances and the accounts' lookups. Until the balances exist,
// recalcKonten only counts its calls; installPeriodRefresh connects the period choice of the core to the
// bookkeeping lists and balances (called once at program start).

#include <QtGlobal>

namespace orv {

// Recomputes the balances up to the period end "TimeEnd"; with force also
// the profit and VAT figures.
void recalcKonten(bool force);
int recalcKontenCount();
void resetRecalcKontenCount();

void installPeriodRefresh();

// What firstKontoOfKind looks for.
enum KontoKind : int { kKontoKindGeld = 0, kKontoKindGegen = 1, kKontoKindEinnahme = 2 };

// The Link of the first account of the kind that is neither deleted nor
// hidden nor (unless "ShowKontoInaktive") inactive; else the first
// account's Link; 0 without accounts.
qint64 firstKontoOfKind(int kind);
// Whether the Link names a money account.
bool isGeldKonto(qint64 link);
// The VAT slot proposed for bookings on the account; 0 when not found.
qint64 kontoVatSlot(qint64 link);

} // namespace orv
