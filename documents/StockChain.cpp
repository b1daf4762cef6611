/*
 * Finds out which earlier documents have already taken stock for a document, and what its lines
 * still need beyond that. stockTakenBy follows the chain of source Links, stockTakenBySources adds
 * the documents merged into this one, and linesBeyondSources subtracts their pieces from the
 * lines. Sources are named by Link but read by position, so indexOfLink translates at each step.
 */
#include "documents/StockChain.h"

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"

#include <QMap>
#include <QSet>

namespace orv {

namespace {

// Delivery notes, invoices with their reminders, everything else.
enum class StockClass { None, Delivery, Invoice };

StockClass stockClassOf(qint64 kind)
{
    if (kind == kLieferschein)
        return StockClass::Delivery;
    return isInvoiceOrReminder(kind) ? StockClass::Invoice : StockClass::None;
}

struct Moved {
    QMap<qint64, Quantity> pieces; // by article Link
    QHash<qint64, QString> names;
};

// The pieces the subtraction moves for the lines, as it counts them: a
// line marked undeliverable moves nothing, a bundle's members move with it.
void collectMoved(const Array &lines, Quantity factor, Moved &moved)
{
    for (const Value &v : lines.items()) {
        const Dict line = v.toDict();
        const Quantity q = stockQuantity(line, factor);
        const qint64 link = dicLong(line, line::kArtklLink);
        if (link != 0 && !dicBool(line, line::kNichtDa)) {
            moved.pieces[link] += q;
            moved.names.insert(link, dicString(line, line::kBezeich));
        }
        const Array members = dicObject(line, line::kBundle).toArray();
        // The bundle's own quantity becomes the factor for its members.
        if (!members.isNull())
            collectMoved(members, q, moved);
    }
}

qint64 indexOfLink(ClFaktur &store, qint64 link)
{
    for (qint64 i = 0; i < store.count(); ++i)
        if (store.fakt(i).f_link() == link)
            return i;
    return -1;
}

} // namespace

qint64 stockTakenBy(ClFaktur &store, qint64 fPos)
{
    const StockClass own = stockClassOf(store.fakt(fPos).fStatus());
    // Holds the Links already visited, beginning with the document's own, so that documents naming
    // each other as source cannot loop for ever.
    QSet<qint64> seen{store.fakt(fPos).f_link()};
    qint64 link = FakturDicView(store.faktDic(fPos)).sourceLink();
    while (link != 0 && !seen.contains(link)) {
        seen.insert(link);
        const qint64 source = indexOfLink(store, link);
        if (source < 0)
            return -1;
        const FaktStruct &r = store.fakt(source);
        // The walk ends at the first document that took stock, whatever its class: an invoice made
        // from a booked delivery note gets that note's position, a delivery note copied from it
        // gets -1.
        if (r.flag(kLagerSub))
            return stockClassOf(r.fStatus()) == own ? -1 : source;
        link = FakturDicView(store.faktDic(source)).sourceLink();
    }
    return -1;
}

QList<qint64> stockTakenBySources(ClFaktur &store, qint64 fPos)
{
    QList<qint64> sources;
    const qint64 chain = stockTakenBy(store, fPos);
    if (chain >= 0)
        sources << chain;
    for (const qint64 link : FakturDicView(store.faktDic(fPos)).sourceLinks()) {
        const qint64 merged = indexOfLink(store, link);
        if (merged < 0 || merged == fPos)
            continue;
        // A merged document that took no stock itself may come from one that did, so its own chain
        // is followed.
        const qint64 taken = store.fakt(merged).flag(kLagerSub) ? merged : stockTakenBy(store, merged);
        if (taken >= 0 && taken != fPos && !sources.contains(taken))
            sources << taken;
    }
    return sources;
}

Array linesBeyondSources(ClFaktur &store, const Array &lines, const QList<qint64> &sources)
{
    Moved mine, theirs;
    collectMoved(lines, 100, mine);
    for (const qint64 source : sources)
        collectMoved(dicObject(store.faktDic(source), line::kLines).toArray(), 100, theirs);
    Array beyond = Array::make();
    for (auto it = mine.pieces.cbegin(); it != mine.pieces.cend(); ++it) {
        // An article the sources lack counts as 0 there. With 500 here and 300 taken, a line with
        // 200 remains, two pieces in hundredths; with 300 here none does.
        const Quantity rest = it.value() - theirs.pieces.value(it.key());
        if (rest <= 0)
            continue;
        const Dict line = Dict::make();
        setDicLong(line, line::kArtklLink, it.key());
        setDicLong(line, line::kAnzahl, rest);
        setDicStr(line, line::kBezeich, mine.names.value(it.key()));
        beyond.append(Value(line));
    }
    return beyond;
}

} // namespace orv
