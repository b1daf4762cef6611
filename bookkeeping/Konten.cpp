#include "bookkeeping/Konten.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClRegel.h"
#include "core/time/Period.h"

namespace orv {

namespace {
int recalcCount = 0;
}

void recalcKonten(bool) { ++recalcCount; }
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
