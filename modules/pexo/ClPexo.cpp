#include "modules/pexo/ClPexo.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "framework/FirmStores.h"

namespace orv {

ClPexo::ClPexo()
    : RecordStore(QStringLiteral("Pexo Buchungen"), {QStringLiteral("Pexo Buchungen"),
                                                     recordformat::kTagPexo,
                                                     quint32(kDataVersion),
                                                     {{kSlotPexo, 512, 200, true, SavedCount::Count}},
                                                     {QStringLiteral("PexoArray")},
                                                     QStringLiteral("PexoArray")})
{}

ClPexo *ClPexo::adr4c() { return firmStore<ClPexo>(); }

int ClPexo::save(bool keepOld)
{
    clean(false);
    if (saveStoreFile(filepath(), saveBlocks(false), baseDic(), keepOld) < 0)
        return -1;
    setListChanged(false);
    return 0;
}

void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus)
{
    ClPexo &p = *ClPexo::adr4c();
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
