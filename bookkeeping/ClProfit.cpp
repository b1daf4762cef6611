#include "bookkeeping/ClProfit.h"

namespace orv {

ClProfit::ClProfit() : RecordStore(QStringLiteral("Profit")) {}

ClProfit *ClProfit::adr4c()
{
    static ClProfit instance;
    return &instance;
}

} // namespace orv
