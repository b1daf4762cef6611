/*
 * Records an XML export in the document's dictionary and announces the change.
 */
#include "documents/EInvoiceWritten.h"

#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"

namespace orv {

void markXRechWritten(ClFaktur &store, qint64 fPos)
{
    if (fPos < 0 || fPos >= store.count())
        return;
    const FakturDicView view(store.faktDic(fPos));
    // A repeated export must not renew the change time.
    if (view.xRechWritten())
        return;
    view.setXRechWritten(true);
    store.markFakturChanged(view.dict());
}

} // namespace orv
