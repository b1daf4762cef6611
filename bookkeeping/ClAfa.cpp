#include "bookkeeping/ClAfa.h"

#include "bookkeeping/ClBuchung.h"
#include "core/boxes/Boxes.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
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

qint64 ClAfa::newAfa(const AfaStruct &source, const Dict &sourceDic)
{
    const AfaStruct model = source; // the source may lie in the very bytes that grow
    const qint64 index = table().append();
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Anlage ist nicht genug Speicher frei."));
        return -1;
    }
    AfaStruct &a = afa(index);
    const qint32 dicIdx = a.aDicIdx();
    const qint32 disp = a.disp();
    a = model;
    a.setADicIdx(dicIdx);
    a.setDisp(disp);
    a.setMark(false);
    const Dict d = deepCopyDictionary(sourceDic);
    clearSyncData(d);
    data().replace(dicIdx, Value(d));
    setListChanged(true);
    return index;
}

} // namespace orv
