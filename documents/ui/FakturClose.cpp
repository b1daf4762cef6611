#include "documents/ui/FakturClose.h"

#include "bookkeeping/FakturBooking.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"

namespace orv {

bool closeFaktur(ClFaktur &store, qint64 fPos)
{
    if (fPos < 0 || fPos >= store.count())
        return false;
    // The booking editor and the questions run the main timer: the
    // documents stay where they are until this one is closed.
    const FakturSortHold hold(store);
    const qint64 booking = prefLong(QStringLiteral("SofortBuchen"), 0);
    if (booking != 2) {
        const bool booked = store.fakt(fPos).flag(kGebucht);
        const bool done = !booked || booking != 1 ? bookFaktur(store, fPos, true) : bookZahlung(store, fPos, true);
        if (!done)
            return false;
    }
    const Array lines = dicArray(store.faktDic(fPos), line::kLines);
    store.askSubtractStock(fPos, lines);
    store.askAddStock(fPos, lines);
    store.fakt(fPos).setFlag(kErledigt, true);
    store.markFakturChanged(store.faktDic(fPos));
    return true;
}

} // namespace orv
