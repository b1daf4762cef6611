#include "bookkeeping/ClBuchung.h"

namespace orv
{

ClBuchung *ClBuchung::adr4c()
{
    static ClBuchung instance;
    return &instance;
}

void ClBuchung::calcDisp(int full)
{
    if (full)
        ++calcDispCount_;
}

} // namespace orv
