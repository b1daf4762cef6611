#include "contacts/ClPerson.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

namespace {
const QString kArrays[] = {QStringLiteral("PersonenArray"), QStringLiteral("AnredeArray"), QStringLiteral("GroupArray"),
                           QStringLiteral("ZahlartArray")};
}

ClPerson::ClPerson() : RecordStore(QStringLiteral("Personen")) {}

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
    const Dict root = Dict::make();
    for (const QString &key : kArrays)
        dicArray(root, key);
    p.setBaseDic(root);
    p.setData(dicArray(root, QStringLiteral("PersonenArray")));
    p.setListChanged(false);
}

int ClPerson::load()
{
    Dict root = baseDic();
    if (loadStoreFile(path_, {&storeTable()[kSlotPersonen], &storeTable()[kSlotPersonen2]}, &root) < 0)
        return -1;
    for (const QString &key : kArrays)
        dicArray(root, key);
    setBaseDic(root);
    setData(dicArray(root, QStringLiteral("PersonenArray")));
    return 0;
}

void ClPerson::clean(bool quit)
{
    // The working keys go at quit; within a run the list keeps its marks.
    if (!quit)
        return;
    for (const Value &v : data().items())
        cleanAllQuit(v.toDict());
}

} // namespace orv
