#include "articles/ClArtikel.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

namespace {
const QString kArrays[] = {QStringLiteral("ArtikelArray"), QStringLiteral("EinheitArray"),
                           QStringLiteral("GroupArray")};
}

ClArtikel::ClArtikel() : RecordStore(QStringLiteral("Artikel")) {}

ClArtikel *ClArtikel::adr4c()
{
    static ClArtikel instance;
    return &instance;
}

void iniArtikelStore()
{
    ClArtikel &p = *ClArtikel::adr4c();
    setUpStoreSlot(kSlotArtikel, &p.records_, 320, 10000, quint32(kDataVersion), recordformat::kTagArtikel);
    setUpStoreSlot(kSlotArtikel2, nullptr, 96, 1000, 0, 0);
    const Dict root = Dict::make();
    for (const QString &key : kArrays)
        dicArray(root, key);
    p.setBaseDic(root);
    p.setData(dicArray(root, QStringLiteral("ArtikelArray")));
    p.setListChanged(false);
}

int ClArtikel::load()
{
    Dict root = baseDic();
    if (loadStoreFile(path_, {&storeTable()[kSlotArtikel], &storeTable()[kSlotArtikel2]}, &root) < 0)
        return -1;
    for (const QString &key : kArrays)
        dicArray(root, key);
    setBaseDic(root);
    setData(dicArray(root, QStringLiteral("ArtikelArray")));
    return 0;
}

void ClArtikel::clean(bool quit)
{
    // The working keys go at quit; within a run the list keeps its marks.
    if (!quit)
        return;
    for (const Value &v : data().items())
        cleanAllQuit(v.toDict());
}

} // namespace orv
