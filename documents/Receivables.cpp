#include "documents/Receivables.h"

#include "core/money/Currency.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ReminderSource.h"

namespace orv {

Receivables calcReceivables(const ClFaktur &store)
{
    Receivables sums;
    const bool euro = firmIsEuro();
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (r.deleted() || r.flag(kErledigt))
            continue;
        const NetGross amount{convertCurrency(r.fSum_netto(), r.flag(kEuro), euro),
                              convertCurrency(r.fSum_brutto(), r.flag(kEuro), euro)};
        const NetGross negative{-amount.netto, -amount.brutto};
        const int kind = r.fStatus();
        if (kind == kLieferschein)
            sums.lieferscheine = sums.lieferscheine + amount;
        else if (kind == kRechnung)
            sums.rechnungen = sums.rechnungen + amount;
        else if (isReminderKind(kind) && !reminderCopiedFromInvoice(store, i))
            sums.mahnungen = sums.mahnungen + amount;
        else if (kind == kBestellung)
            sums.bestellungen = sums.bestellungen + negative;
        else if (kind == kGutschrift)
            sums.gutschriften = sums.gutschriften + negative;
    }
    return sums;
}

} // namespace orv
