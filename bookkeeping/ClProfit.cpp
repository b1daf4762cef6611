#include "bookkeeping/ClProfit.h"

namespace orv
{

ClProfit *ClProfit::adr4c()
{
    static ClProfit instance;
    return &instance;
}

} // namespace orv
