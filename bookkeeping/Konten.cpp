#include "bookkeeping/Konten.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "core/record/PrefAccessors.h"
#include "core/time/Period.h"

namespace orv {

namespace {
int recalcCount = 0;
}

void recalcKonten(bool)
{
    // Both runs together stay far below a tenth of a second for a year of
    // a small firm's bookings, so the figures are always kept current.
    ++recalcCount;
    ClKonto::adr4c()->calcKontoSalden(DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay)));
    ClProfit &gruppen = *ClProfit::adr4c();
    gruppen.calcGewinnMwst();
    if (gruppen.redrawList)
        gruppen.redrawList();
}

int recalcKontenCount() { return recalcCount; }
void resetRecalcKontenCount() { recalcCount = 0; }

void installPeriodRefresh()
{
    setPeriodRefresh([] {
        ClBuchung::adr4c()->calcDisp(1);
        ClRegel::adr4c()->calcDisp(1);
        recalcKonten(false);
    });
}

} // namespace orv
