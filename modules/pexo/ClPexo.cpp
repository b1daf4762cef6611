#include "modules/pexo/ClPexo.h"

#include "core/archive/KeyedArchive.h"
#include "core/record/Accessors.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

ClPexo::ClPexo() : RecordStore(QStringLiteral("Pexo Buchungen")) {}

ClPexo &ClPexo::shared()
{
    static ClPexo pexo;
    return pexo;
}

void iniPexoStore()
{
    ClPexo &p = ClPexo::shared();
    StoreDesc &w = storeTable()[kSlotPexo];
    p.records_.clear();
    w.records = &p.records_;
    w.count = 0;
    w.count2 = 0;
    w.capacity = 0;
    w.struct_size = 512;
    w.growth = 200;
    w.version = 0x0F050000;
    w.type = recordformat::kTagPexo;
    w.ciphered = false;
    const Dict root = Dict::make();
    p.setBaseDic(root);
    p.setData(dicArray(root, QStringLiteral("PexoArray")));
    p.setListChanged(false);
}

int ClPexo::load()
{
    Dict root = baseDic();
    if (loadStoreFile(path_, {&storeTable()[kSlotPexo]}, &root) < 0)
        return -1;
    setBaseDic(root);
    setData(dicArray(root, QStringLiteral("PexoArray")));
    return 0;
}

void ClPexo::clean(bool quit)
{
    if (!quit)
        return;
    for (const Value &v : data().items())
        cleanAllQuit(v.toDict());
}

int ClPexo::save(bool keepOld)
{
    StoreDesc &w = storeTable()[kSlotPexo];
    if (saveRecordFile(path_, &w, w.count, nullptr, 0, archiveDictBlock(baseDic()), nullptr, nullptr, nullptr,
                       keepOld) < 0)
        return -1;
    setListChanged(false);
    return 0;
}

void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus)
{
    ClPexo &p = ClPexo::shared();
    for (const Value &v : dicArray(p.root(), QStringLiteral("PexoArray")).items()) {
        const Dict e = v.toDict();
        if (dicString(e, QStringLiteral("PexoKundNr")) != kundNr)
            continue;
        setDicStr(e, QStringLiteral("PexoVerbandNr"), verbandNr);
        setDicLong(e, QStringLiteral("PexoZahlStatus"), rechStatus);
    }
    p.setListChanged(true);
}

} // namespace orv
