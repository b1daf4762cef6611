#include "bookkeeping/ClAfa.h"

#include "framework/FirmStores.h"

namespace orv {

ClAfa::ClAfa() : RecordStore(QStringLiteral("AfA")) {}

ClAfa *ClAfa::adr4c() { return firmStore<ClAfa>(); }

} // namespace orv
