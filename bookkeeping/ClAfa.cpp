#include "bookkeeping/ClAfa.h"

#include "bookkeeping/ClBuchung.h"
#include "framework/FirmStores.h"

namespace orv {

ClAfa::ClAfa() : RecordStore(QStringLiteral("AfA")) {}

ClAfa *ClAfa::adr4c() { return firmStore<ClAfa>(); }

AfaRecords ClAfa::table() const { return AfaRecords(*ClBuchung::adr4c(), kAssetsSlot, data()); }

qint64 ClAfa::count() const { return table().count(); }

const AfaStruct &ClAfa::afa(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const AfaStruct *>(ClBuchung::adr4c()->slotRecords(kAssetsSlot).constData() +
                                                index * afafield::kSize);
}

AfaStruct &ClAfa::afa(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<AfaStruct *>(ClBuchung::adr4c()->slotRecords(kAssetsSlot).data() +
                                          index * afafield::kSize);
}

Dict ClAfa::afaDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return table().dic(index);
}

} // namespace orv
