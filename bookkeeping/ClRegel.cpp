/*
 * Counts the full recalculations asked for and calls redrawList on every request, if one is set.
 */
#include "bookkeeping/ClRegel.h"

#include "framework/FirmStores.h"

namespace orv {

ClRegel::ClRegel() : RecordStore(QStringLiteral("Regel")) {}

ClRegel *ClRegel::adr4c() { return firmStore<ClRegel>(); }

void ClRegel::calcDisp(int full)
{
    if (full)
        ++calcDispCount_;
    if (redrawList)
        redrawList();
}

} // namespace orv
