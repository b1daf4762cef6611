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
    p.root_ = Dict::make();
    for (const QString &key : kArrays)
        dicArray(p.root_, key);
    p.listChanged_ = false;
}

Array ClArtikel::data() const { return dicArray(root_, QStringLiteral("ArtikelArray")); }

int ClArtikel::load()
{
    Dict root = root_;
    if (loadStoreFile(path_, {&storeTable()[kSlotArtikel], &storeTable()[kSlotArtikel2]}, &root) < 0)
        return -1;
    root_ = root;
    for (const QString &key : kArrays)
        dicArray(root_, key);
    return 0;
}

void ClArtikel::clean(bool quit) { cleanRecords(data(), quit); }

} // namespace orv
