#include "bookkeeping/ClKonto.h"

#include "framework/FirmStores.h"

namespace orv {

ClKonto::ClKonto() : RecordStore(QStringLiteral("Konten")) {}

ClKonto *ClKonto::adr4c() { return firmStore<ClKonto>(); }

} // namespace orv
