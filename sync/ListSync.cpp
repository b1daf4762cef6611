/*
 * Carries the entries of a list described by a SyncList to the peers and takes theirs in.
 * sendSyncList() gathers the changed entries and hands them to sendEntries(), deleted ones first,
 * until the pass is over. receiveListEntry() either settles an answer or checks a record, lets
 * yieldLocalCopy() decide against the local copy, and then replaces or appends it. Both directions
 * identify an entry by its Link. For record stores, a set of Links kept per store and shared
 * between receipts tells new records from known ones.
 */
#include "sync/ListSync.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "framework/RecordNumberIndex.h"
#include "framework/RecordStore.h"
#include "framework/StoreEdits.h"
#include "sync/ChangedRecords.h"

#include <QHash>
#include <QSet>
#include "sync/ClSyncServer.h"
#include "sync/SyncSend.h"

namespace orv {

namespace {
const QString kLink = QStringLiteral("Link");

// The Links of a store's records, kept from one received record to the
// next: a new record is known to be new without a search through every
// record appended since the store's Link index was built. Built anew when
// the records changed otherwise (an edit, a new or removed record, another
// array).
struct KeptLinks {
    QSet<qint64> links;
    Array records;
    quint64 edits = 0;
    qsizetype count = -1;

    // The same array object, edit count and length must all hold. An append made behind the set's
    // back shows in the length, a swapped array in same().
    bool current(const RecordStore &store) const
    {
        const Array now = store.data();
        return records.same(now) && edits == storeEditCount(&store) && count == now.count();
    }
};

// The reference points into a hash, so it holds only until a call for another store adds an entry
// there. Take it anew rather than keeping it.
KeptLinks &keptLinks(const RecordStore &store)
{
    static QHash<const RecordStore *, KeptLinks> kept;
    KeptLinks &k = kept[&store];
    if (!k.current(store)) {
        k.records = store.data();
        k.links.clear();
        k.links.reserve(k.records.count());
        for (const Value &v : k.records.items())
            k.links.insert(dicLong(v.toDict(), kLink));
        k.edits = storeEditCount(&store);
        k.count = k.records.count();
    }
    return k;
}

// Null with `at` at -1 means the entry is unknown here. For a record store the kept set answers
// that first, and only a known Link goes on to the store's own look-up; other lists are walked
// from the front.
Dict findEntry(const SyncList &list, const Array &entries, qint64 link, qsizetype *at)
{
    *at = -1;
    if (list.recordStore && list.owner) {
        if (!keptLinks(*list.owner).links.contains(link))
            return Dict();
        return list.owner->dic4sortLink(link, at);
    }
    for (qsizetype i = 0; i < entries.count(); ++i) {
        const Dict d = entries.at(i).toDict();
        if (dicLong(d, kLink) == link) {
            *at = i;
            return d;
        }
    }
    return Dict();
}

QString nameKey(const SyncList &list) { return list.nameKey.isEmpty() ? QStringLiteral("Name") : list.nameKey; }

// Sends the entries in their order up to the end of the pass; with due,
// only those it picks, asked as far as the pass reaches.
qint64 sendEntries(ClSyncServer &station, const SyncList &list, const QList<Dict> &changed,
                   const std::function<bool(const Dict &)> &due = {})
{
    qint64 sent = 0;
    const quint32 fileId = quint32(dicLong(list.root(), QStringLiteral("FileId")));
    for (const Dict &e : changed) {
        // Checked before each entry, so a pass that fills up midway leaves the rest unsent and the
        // count covers only what sendRecord() accepted.
        if (passOver(station))
            break;
        if (due && !due(e))
            continue;
        // The hook runs before the record is handed over, so what it changes in the entry is sent
        // too.
        if (list.preTrans)
            list.preTrans(e);
        if (sendRecord(station, {}, e, list.bef, quint32(dicLong(e, kLink)), fileId,
                       fmt("Lst%@", dicString(e, QStringLiteral("Name"))))) {
            if (list.owner)
                list.owner->setListChanged(true);
            ++sent;
        }
    }
    return sent;
}
} // namespace

// Brings the entries into the order of the Links by moving each to its place from further back.
// Entries 1, 2, 3 with order 3, 1, 2: at i = 0 Link 3 is found at j = 2 and moved to the front,
// giving 3, 1, 2, and the later rounds move nothing. Places before i are settled, so the search
// starts at i; a Link not found there moves nothing.
void applyListOrder(const Array &entries, const Array &order)
{
    protocolLog("Tab-reorder Start");
    const qsizetype n = qMin(order.count(), entries.count());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 link = order.at(i).toLongLong();
        for (qsizetype j = i; j < n; ++j) {
            if (dicLong(entries.at(j).toDict(), kLink) != link)
                continue;
            if (j != i) {
                const Value moving = entries.at(j);
                entries.removeAt(j);
                entries.insert(i, moving);
            }
            break;
        }
    }
    protocolLog("Tab-reorder End");
}

int receiveListEntry(const SyncList &list, const SyncReceipt &r)
{
    const Array existing = list.entries(false);
    qsizetype at = -1;
    // An answer carries no record to store, so it leaves before the checks below. If its entry is
    // gone, settleAnswer() gets a null dictionary.
    if (isAnswerBef(r.header.bef))
        return settleAnswer(r, findEntry(list, existing, r.header.recId, &at));
    if (!sameDataBase(r, list.root(), QStringLiteral("Listbox"),
                      QStringLiteral("Falsche Daten-Basis!\nDie Datei wurde nicht vom Server auf den Client kopiert")))
        return SyncWrongFileId;
    if (!linkMatchesBlock(r, dicLong(r.data, kLink), list.displayName))
        return SyncNoAnswer;
    if (list.openInEditor && list.openInEditor()) {
        protocolLog("Listbox is open / baseWin = 0x%lX", qint64(r.header.bef));
        return SyncDialogOpen;
    }
    const Dict local = findEntry(list, existing, r.header.recId, &at);
    // A non-zero result ends the receipt before the list or its number index is touched. The text
    // names the local entry, falling back to "Name" when the list's own key gives nothing.
    const int refused = yieldLocalCopy(r, local, fmt("%@-Dialog is open", list.displayName), [&] {
        QString name = list.describe ? list.describe(local) : dicString(local, nameKey(list));
        if (name.isEmpty())
            name = dicString(local, QStringLiteral("Name"));
        return fmt("Geänderter %@-Datensatz \"%@\" wurde von neuerem Datensatz überschrieben.", list.displayName, name);
    });
    if (refused)
        return refused;

    const Dict received = r.data;
    // The sender's index must not get into this list: a replaced record gets its local position
    // below, a new one is stored without the key.
    received.remove(QStringLiteral("OrgDataIdx"));
    RecordNumberIndex *numbers = list.numbers ? list.numbers() : nullptr;
    // The old version has to leave the number index while its dictionary is still at hand; the
    // received one is added near the end.
    if (numbers && local)
        numbers->remove(local);
    if (local) {
        // The local row mark and the place in the Link index stay.
        setDicBool(received, QStringLiteral("Mark"), dicBool(local, QStringLiteral("Mark")));
        if (list.recordStore)
            setDicLong(received, QStringLiteral("OrgDataIdx"), at);
        existing.replace(at, Value(received));
    } else {
        received.remove(QStringLiteral("Mark"));
        const Array all = list.entries(true);
        // Fetched before the append, while the set can still be brought up to date for the records
        // it covers.
        KeptLinks *kept = list.recordStore && list.owner ? &keptLinks(*list.owner) : nullptr;
        all.append(Value(received));
        // With 500 Links kept and 501 records after the append, the set lacks just the new one, so
        // adding it saves a rebuild at the next receipt. If the counts don't fit, the set is left
        // alone and current() decides at the next look-up.
        if (kept && kept->count == all.count() - 1) {
            kept->links.insert(dicLong(received, kLink));
            kept->count = all.count();
        }
    }
    finishReceived(r, received);
    if (list.owner)
        list.owner->setListChanged(true);

    const Array order = dicArray(received, QStringLiteral("Order"));
    // An entry may bring the order of the whole list along; a station with role 0 leaves its list
    // as it is. Moving records shifts their positions, hence the cleared Link index.
    if (r.station.role() != 0 && order.count() > 0) {
        applyListOrder(list.entries(true), order);
        if (list.recordStore && list.owner)
            list.owner->clearLinkIndex();
    }
    if (numbers)
        numbers->add(received);
    if (list.postTrans)
        list.postTrans(received);
    if (list.afterReceive)
        list.afterReceive();
    return SyncApplied;
}

qint64 sendSyncList(ClSyncServer &station, const SyncList &list)
{
    // Tested before take(), so the list of changed records is not even asked while the editor is
    // open.
    if (list.openInEditor && list.openInEditor())
        return 0;
    if (passOver(station))
        return 0;
    if (list.changed) {
        QList<Dict> deleted, others;
        const auto due = [&station](const Dict &e) {
            return !dicHas(e, QStringLiteral("OpenDialog")) && sendDue(station, e);
        };
        for (const ChangedRecords::Listed &l : list.changed().take())
            (dicBool(l.record, QStringLiteral("Deleted")) ? deleted : others).append(l.record);
        // Kept as a statement of its own: C++ does not fix which operand of + runs first, and the
        // deleted entries must go out before the others.
        const qint64 sent = sendEntries(station, list, deleted, due);
        return sent + sendEntries(station, list, others, due);
    }
    const Array entries = list.entries(false);
    if (entries.count() == 0)
        return 0;
    // One walk finds the changed entries, deleted ones first (a hook may
    // touch the list while they are sent).
    QList<Dict> deleted, others;
    // Without a list of changed records, entries with sync data are picked here, leaving out those
    // open in a dialog. sendEntries() then gets no due test.
    for (const Value &v : entries.items()) {
        const Dict e = v.toDict();
        if (!hasSyncData(e) || dicHas(e, QStringLiteral("OpenDialog")))
            continue;
        (dicBool(e, QStringLiteral("Deleted")) ? deleted : others).append(e);
    }
    const qint64 sent = sendEntries(station, list, deleted);
    return sent + sendEntries(station, list, others);
}

} // namespace orv
