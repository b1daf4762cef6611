#include "bookkeeping/ClRegel.h"

namespace orv {

ClRegel::ClRegel() : RecordStore(QStringLiteral("Regel")) {}

ClRegel *ClRegel::adr4c()
{
    static ClRegel instance;
    return &instance;
}

void ClRegel::calcDisp(int full)
{
    if (full)
        ++calcDispCount_;
}

} // namespace orv
