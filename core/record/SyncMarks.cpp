/*
 * Keeps the marks and counters that tell which partner stations still have to receive a record.
 * markChanged counts a change per partner, replaces the record's "ChangeSet" and notes the record
 * in a shared list, which takePendingSync empties; clearChanged takes the counts back and removes
 * the set. Under role 0 neither touches sets or counters. Both must read the old "ChangeSet"
 * before replacing or removing it, since it decides which counters move.
 */
#include "core/record/SyncMarks.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace orv {

bool syncCountsChanged = false;

namespace {
const QString kChangeSet = QStringLiteral("ChangeSet");
const QString kSyncArray = QStringLiteral("SyncArray");
const QString kUnsync = QStringLiteral("Unsync");
const QString kClientNo = QStringLiteral("ClientNo");

// A missing setting reads as 0, the role that works alone.
qint64 role() { return prefLong(QStringLiteral("ClientServer"), 0); }
Array clients() { return prefArray(QStringLiteral("ClientsArray")); }
} // namespace

void markChanged(const Dict &record, qint64 leaveOutStation)
{
    if (leaveOutStation == 0) {
        setDicDate(record, QStringLiteral("ChangeTime"), nowDate());
        // The version is this station's now, no longer the client's it came from.
        record.remove(QStringLiteral("SyncFrom"));
    }
    if (role() == 0 || !record)
        return;
    const IndexSet pending = dicObject(record, kChangeSet).toIndexSet();
    const Array partners = clients();
    for (qsizetype i = partners.count() - 1; i >= 0; --i) {
        const Dict c = partners.at(i).toDict();
        const qint64 no = dicLong(c, kClientNo);
        if (no == leaveOutStation)
            continue;
        const QString name = dicString(c, QStringLiteral("ClientName"));
        // The counter counts records, not edits: with 3 among the active clients, a first edit
        // takes partner 3 from 5 to 6, and a second one before the send leaves it at 6. A negative
        // number must not reach the cast, which would turn it into a huge index.
        if (no >= 0 && pending.contains(quint64(no))) {
            if (g.debug)
                protocolLog("AnzChanged: Nr: %ld %@ Anz = %ld already changed", no, name, dicLong(c, kUnsync));
            continue;
        }
        addDicLong(c, kUnsync, 1);
        if (g.debug)
            protocolLog("AnzChanged: Nr: %ld %@ Anz = %ld", no, name, dicLong(c, kUnsync));
    }
    syncCountsChanged = true;
    // Built anew, not added to the old set: with 2, 3 and 4 active, a change from station 3 gives
    // {2, 4}, a local one {2, 3, 4}.
    const IndexSet set = IndexSet::make();
    for (const quint64 no : prefIndexSet(QStringLiteral("ActiveClientsSet")).indexes())
        if (leaveOutStation < 1 || no != quint64(leaveOutStation))
            set.add(no);
    if (set.count() == 0) {
        record.remove(kChangeSet);
    } else {
        record.insert(kChangeSet, Value(set));
        notePendingSync(record);
    }
}

PendingSyncRecords &pendingSyncRecords()
{
    static PendingSyncRecords pending;
    return pending;
}

void notePendingSync(const Dict &record)
{
    PendingSyncRecords &p = pendingSyncRecords();
    // Compared by identity, not content, so a record changed ten times between two takes is listed
    // once.
    if (record && !p.known.contains(record.identity())) {
        p.known.insert(record.identity());
        p.records.append(record);
    }
}

QList<Dict> takePendingSync()
{
    PendingSyncRecords &p = pendingSyncRecords();
    // Emptied together with the list: a record left in here would not be noted again at its next
    // change.
    p.known.clear();
    return std::exchange(p.records, {});
}

void clearChanged(const Dict &record)
{
    // A second call for the same record ends here, so its counts are not taken back twice.
    if (role() == 0 || !dicHas(record, kChangeSet))
        return;
    const IndexSet pending = dicObject(record, kChangeSet).toIndexSet();
    for (const Value &v : clients().items()) {
        const Dict c = v.toDict();
        const qint64 no = dicLong(c, kClientNo);
        if (no >= 0 && pending.contains(quint64(no)))
            setDicLong(c, kUnsync, qMax<qint64>(0, dicLong(c, kUnsync) - 1));
    }
    record.remove(kChangeSet);
    syncCountsChanged = true;
}

void clearSyncData(const Dict &record)
{
    // The partners' counters stay as they are; taking back a counted change is clearChanged's
    // work.
    record.remove(kChangeSet);
    record.remove(kSyncArray);
}

bool hasSyncData(const Dict &record) { return dicHas(record, kChangeSet) || dicHas(record, kSyncArray); }

void setLastSyncTime(qint64 clientNo)
{
    // The list is held here: a range over the items of a temporary would
    // outlive the list they belong to.
    const Array all = clients();
    for (const Value &v : all.items())
        if (dicLong(v.toDict(), kClientNo) == clientNo)
            setDicDate(v.toDict(), QStringLiteral("LastSyncTime"), nowDate());
    g.lastSyncActivity = nowSeconds();
}

QString syncInfoText(const Dict &record)
{
    QStringList stations;
    if (role() != 0)
        for (const quint64 no : dicObject(record, kChangeSet).toIndexSet().indexes())
            stations.append(QString::number(no));
    QString text = stations.join(u',');
    for (const Value &v : dicObject(record, kSyncArray).toArray().items()) {
        const Dict send = v.toDict();
        const qint64 no = dicLong(send, QStringLiteral("SyncClientID"));
        text += g.debug ? fmt("[%ld:%lX]", no, dicLongLong(send, QStringLiteral("SyncTime"))) : fmt("[%ld]", no);
    }
    return text;
}

} // namespace orv
