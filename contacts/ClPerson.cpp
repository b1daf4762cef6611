#include "contacts/ClPerson.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

namespace {
const QString kArrays[] = {QStringLiteral("PersonenArray"), QStringLiteral("AnredeArray"),
                           QStringLiteral("GroupArray"), QStringLiteral("ZahlartArray")};
}

ClPerson *ClPerson::adr4c()
{
    static ClPerson instance;
    return &instance;
}

void iniPersonStore()
{
    ClPerson &p = *ClPerson::adr4c();
    setUpStoreSlot(kSlotPersonen, &p.records_, 1024, 100, quint32(kDataVersion), recordformat::kTagPersonen);
    setUpStoreSlot(kSlotPersonen2, nullptr, 96, 1000, 0, 0);
    p.root_ = Dict::make();
    for (const QString &key : kArrays)
        dicArray(p.root_, key);
    p.listChanged_ = false;
}

Array ClPerson::data() const { return dicArray(root_, QStringLiteral("PersonenArray")); }

int ClPerson::load()
{
    Dict root = root_;
    if (loadStoreFile(path_, {&storeTable()[kSlotPersonen], &storeTable()[kSlotPersonen2]}, &root) < 0)
        return -1;
    root_ = root;
    for (const QString &key : kArrays)
        dicArray(root_, key);
    return 0;
}

void ClPerson::clean(bool quit) { cleanRecords(data(), quit); }

} // namespace orv
