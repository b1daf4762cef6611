#include "bookkeeping/ClAfa.h"

namespace orv {

ClAfa::ClAfa() : RecordStore(QStringLiteral("AfA")) {}

ClAfa *ClAfa::adr4c()
{
    static ClAfa instance;
    return &instance;
}

} // namespace orv
