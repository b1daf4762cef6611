#include "documents/Receivables.h"

#include "core/money/Currency.h"
#include "documents/ClFaktur.h"
#include "documents/DownPaymentShares.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/ReminderSource.h"

#include <QSet>

namespace orv {

namespace {

// The Links of the documents an invoice (or a reminder made of one) was
// made from, by copy or by merge; read only when an open delivery note
// could be one of them.
QSet<qint64> invoicedSources(const ClFaktur &store)
{
    bool openNote = false;
    for (qint64 i = 0; i < store.count() && !openNote; ++i)
        openNote = store.fakt(i).fStatus() == kLieferschein && !store.fakt(i).deleted() &&
                   !store.fakt(i).flag(kErledigt);
    QSet<qint64> sources;
    if (!openNote)
        return sources;
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (r.deleted() || !(r.fStatus() == kRechnung || isReminderKind(r.fStatus())))
            continue;
        const FakturDicView view(store.faktDic(i));
        if (view.sourceLink() != 0)
            sources.insert(view.sourceLink());
        for (const qint64 link : view.sourceLinks())
            sources.insert(link);
    }
    return sources;
}

} // namespace

Receivables calcReceivables(const ClFaktur &store)
{
    Receivables sums;
    const bool euro = firmIsEuro();
    const QSet<qint64> invoiced = invoicedSources(store);
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (r.deleted() || r.flag(kErledigt))
            continue;
        // A delivery note an invoice was made from is owed through that invoice.
        if (r.fStatus() == kLieferschein && invoiced.contains(r.f_link()))
            continue;
        // What is still owed: a down payment received is no receivable.
        const Dict d = store.faktDic(i);
        const NetGross amount{convertCurrency(r.fSum_netto() - downPaymentNet(d), r.flag(kEuro), euro),
                              convertCurrency(ClFaktur::amountDue(r, d), r.flag(kEuro), euro)};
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
