#include "bookkeeping/ClBuchung.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

ClBuchung::ClBuchung() : RecordStore(QStringLiteral("Buchungen")) {}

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
    const Dict root = Dict::make();
    b.setBaseDic(root);
    b.setData(dicArray(root, QStringLiteral("BuchArray")));
    ClRegel::adr4c()->setData(dicArray(root, QStringLiteral("RegelArray")));
    b.setListChanged(false);
    ClRegel::adr4c()->setListChanged(false);
}

void iniKontoStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotKonten, &b.konten_, 96, 10, quint32(kDataVersion), recordformat::kTagBuchungen);
    ClKonto::adr4c()->setData(dicArray(b.baseDic(), QStringLiteral("KontoArray")));
    ClKonto::adr4c()->setListChanged(false);
}

void iniKontengruppeStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotKontengruppen, &b.gruppen_, 256, 10, quint32(kDataVersion), recordformat::kTagBuchungen);
    ClProfit::adr4c()->setData(dicArray(b.baseDic(), QStringLiteral("ProfitArray")));
    ClProfit::adr4c()->setListChanged(false);
}

void iniAfaStore()
{
    ClBuchung &b = *ClBuchung::adr4c();
    setUpStoreSlot(kSlotAfa, &b.afa_, 512, 20, quint32(kDataVersion), recordformat::kTagBuchungen);
    storeTable()[kSlotAfa].sortKey = 0;
    ClAfa::adr4c()->setListChanged(false);
}

int ClBuchung::load()
{
    Dict root = baseDic();
    StoreDesc *w = storeTable().data();
    if (loadStoreFile(path_,
                      {&w[kSlotBuchungen], &w[kSlotRegel], &w[kSlotKonten], &w[kSlotKontengruppen], &w[kSlotAfa]},
                      &root) < 0)
        return -1;
    setBaseDic(root);
    setData(dicArray(root, QStringLiteral("BuchArray")));
    ClRegel::adr4c()->setData(dicArray(root, QStringLiteral("RegelArray")));
    ClKonto::adr4c()->setData(dicArray(root, QStringLiteral("KontoArray")));
    ClProfit::adr4c()->setData(dicArray(root, QStringLiteral("ProfitArray")));
    return 0;
}

void ClBuchung::clean(bool quit)
{
    // The working keys go at quit; within a run the lists keep their marks.
    if (!quit)
        return;
    for (const char *key : {"BuchArray", "RegelArray", "KontoArray", "ProfitArray"})
        for (const Value &v : dicArray(baseDic(), QString::fromUtf8(key)).items())
            cleanAllQuit(v.toDict());
}

qint64 dueRegelCount(int, int) { return 0; }

} // namespace orv
