#include "bookkeeping/ClProfit.h"

#include "framework/FirmStores.h"

namespace orv {

ClProfit::ClProfit() : RecordStore(QStringLiteral("Profit")) {}

ClProfit *ClProfit::adr4c() { return firmStore<ClProfit>(); }

} // namespace orv
