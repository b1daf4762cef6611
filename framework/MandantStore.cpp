/*
 * Adopts g.mandantList as the store's own data, making an empty array first when it is null.
 */
#include "framework/MandantStore.h"

#include "core/Globals.h"

namespace orv {

MandantStore::MandantStore() : RecordStore(QStringLiteral("MandantBox")) { reload(); }

void MandantStore::reload()
{
    if (g.mandantList.isNull())
        g.mandantList = Array::make();
    setData(g.mandantList);
}

} // namespace orv
