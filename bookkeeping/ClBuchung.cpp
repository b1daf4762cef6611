#include "bookkeeping/ClBuchung.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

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

void iniBuchungStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotBuchungen, &b.buchungen_, 96, 100, quint32(kDataVersion), recordformat::kTagBuchungen);
    setUpStoreSlot(kSlotRegel, &b.regeln_, 96, 100, quint32(kDataVersion), recordformat::kTagBuchungen);
    b.root_ = Dict::make();
    dicArray(b.root_, QStringLiteral("BuchArray"));
    dicArray(b.root_, QStringLiteral("RegelArray"));
    b.listChanged_ = false;
}

void iniKontoStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotKonten, &b.konten_, 96, 10, quint32(kDataVersion), recordformat::kTagBuchungen);
    dicArray(b.root_, QStringLiteral("KontoArray"));
}

void iniKontengruppeStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotKontengruppen, &b.gruppen_, 256, 10, quint32(kDataVersion), recordformat::kTagBuchungen);
    dicArray(b.root_, QStringLiteral("ProfitArray"));
}

void iniAfaStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotAfa, &b.afa_, 512, 20, quint32(kDataVersion), recordformat::kTagBuchungen);
    storeTable()[kSlotAfa].sortKey = 0;
}

int ClBuchung::load()
{
    Dict root = root_;
    StoreDesc *w = storeTable().data();
    if (loadStoreFile(path_, {&w[kSlotBuchungen], &w[kSlotRegel], &w[kSlotKonten], &w[kSlotKontengruppen], &w[kSlotAfa]},
                      &root)
        < 0)
        return -1;
    root_ = root;
    for (const char *key : {"BuchArray", "RegelArray", "KontoArray", "ProfitArray"})
        dicArray(root_, QString::fromUtf8(key));
    return 0;
}

void ClBuchung::clean(bool quit)
{
    for (const char *key : {"BuchArray", "RegelArray", "KontoArray", "ProfitArray"})
        cleanRecords(dicArray(root_, QString::fromUtf8(key)), quit);
}

qint64 dueRegelCount(int, int) { return 0; }

} // namespace orv
