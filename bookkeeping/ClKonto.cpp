#include "bookkeeping/ClKonto.h"

namespace orv {

ClKonto::ClKonto() : RecordStore(QStringLiteral("Konten")) {}

ClKonto *ClKonto::adr4c()
{
    static ClKonto instance;
    return &instance;
}

} // namespace orv
