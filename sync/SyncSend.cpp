/*
 * Decides on which connections a changed record is due, sends it there and keeps the books until
 * the partner answers. sendDue tells beforehand whether a send is worth trying; sendRecord encodes
 * the record, sends it and calls markSent, which moves the station from the change set to the send
 * array. An acknowledgement goes through markSent with `sent` false and removes that entry. Dict
 * and Array are shared handles, so changes made through them reach the record and the station
 * preferences directly.
 */
#include "sync/SyncSend.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "documents/FakturDicView.h"
#include "sync/ChangedRecords.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncBlock.h"
#include "sync/SyncConnection.h"
#include "sync/SyncKeys.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace orv {

namespace {
const QString kSyncClientId = QStringLiteral("SyncClientID");
const QString kSyncTime = QStringLiteral("SyncTime");
const QString kSyncTry = QStringLiteral("SyncTry");
const QString kUnsync = QStringLiteral("Unsync");
const QString kUnsyncTO = QStringLiteral("AnzUnsyncTO");

// A connection whose output was full is left alone this long.
constexpr quint64 kNoSpacePauseMs = 20;

// A null entry (no such partner) is ignored, and a counter at 0 stays there: 3 becomes 2, 0 stays
// 0.
void decrementNotBelowZero(const Dict &entry, const QString &key)
{
    if (entry)
        setDicLong(entry, key, qMax<qint64>(0, dicLong(entry, key) - 1));
}

Seconds1904 changeSeconds(const Dict &record)
{
    return dicHas(record, QStringLiteral("ChangeTime")) ? secondsOfDate(dicDate(record, QStringLiteral("ChangeTime")))
                                                        : 0;
}
} // namespace

Dict syncPartner(const Dict &stationPrefs, qint64 clientNo)
{
    for (const Value &v : dicArray(stationPrefs, QStringLiteral("ClientsArray")).items())
        if (dicLong(v.toDict(), synckey::kClientNo) == clientNo)
            return v.toDict();
    return Dict();
}

namespace {
qint64 secNextSync(const ClSyncServer &station)
{
    const Dict &p = station.preferences();
    return dicHas(p, QStringLiteral("SecNextSync")) ? dicLong(p, QStringLiteral("SecNextSync")) : 15;
}

// A connection a block can go on now.
bool usable(const SyncConnection &c)
{
    // A full output blocks the connection for 20 ms, then it is tried again even if it still
    // reports no space: full at 5000, it is passed over at 5019 and tried at 5020.
    if (!c.hasSpaceAvailable() && msTimer() - quint64(c.noSpaceMsec()) < kNoSpacePauseMs)
        return false;
    return c.isOpen() && c.statusOk();
}

// When sends to this connection's station count as unanswered.
struct ResendClock {
    Seconds1904 now = 0;
    Seconds1904 last = 0; // the last traffic with the partner before the pass
    qint64 acceptedAt = 0;
    qint64 secNextSync = 15;
};

ResendClock resendClock(ClSyncServer &station, const SyncConnection &c, qint64 secNext)
{
    ResendClock clock;
    clock.now = station.now();
    // The time is taken as it stood at the start of the pass. sendRecord writes a new LastSyncTime
    // after each block, and read afresh it would push back the first retry of later records in the
    // same pass.
    clock.last = station.lastSyncAtPassStart(c.clientNo(), [&] {
        const Dict partner = station.passPartner(c.clientNo());
        return dicHas(partner, QStringLiteral("LastSyncTime"))
                   ? secondsOfDate(dicDate(partner, QStringLiteral("LastSyncTime")))
                   : Seconds1904(0);
    });
    clock.acceptedAt = c.acceptedAt();
    clock.secNextSync = secNext;
    return clock;
}

// A send still unanswered goes again once the partner had time to answer:
// after its own send and, before the first retry, after the last traffic
// with the partner. A send made on an earlier connection goes again at
// once: its answer is lost.
Seconds1904 resendReference(const Dict &send, const ResendClock &clock)
{
    Seconds1904 reference = dicLongLong(send, kSyncTime);
    // With a send at 1000 and the last traffic at 1010, the first retry counts from 1010. Once
    // SyncTry is set only the send's own time counts, so steady traffic cannot put off further
    // retries.
    if (clock.last > reference && dicLong(send, kSyncTry) == 0)
        reference = clock.last;
    return reference;
}

bool resendDue(const Dict &send, const ResendClock &clock)
{
    if (dicLongLong(send, kSyncTime) < clock.acceptedAt)
        return true;
    return clock.now > resendReference(send, clock) + clock.secNextSync;
}

// The first time resendDue holds for the send on this connection.
Seconds1904 resendFrom(const Dict &send, const ResendClock &clock)
{
    // The extra second matches the strict comparison in resendDue: with reference 1010 and 15
    // seconds to wait, the send is not due at 1025 but is at 1026.
    return resendReference(send, clock) + clock.secNextSync + 1;
}

// The journal's header of a record this station sends (its send time
// differs per connection and means nothing there).
SyncBlockHeader journalHeader(quint32 bef, quint32 link, quint32 changetime, quint32 fileId)
{
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = link;
    h.changetime = changetime;
    h.fileId = fileId;
    return h;
}

} // namespace

bool passOver(ClSyncServer &station)
{
    if (station.passFull())
        return true;
    return std::none_of(station.connections().begin(), station.connections().end(),
                        [](const SyncConnection *c) { return usable(*c); });
}

qint64 resendSeconds(const ClSyncServer &station) { return secNextSync(station); }

// Follows the same conditions as sendRecord without sending, so a change to what counts as due has
// to be made in both.
bool sendDue(ClSyncServer &station, const Dict &record)
{
    ++station.syncPassAsked;
    const bool hasChangeSet = dicHas(record, synckey::kChangeSet);
    if ((!hasChangeSet && !dicHas(record, synckey::kSyncArray)) || station.role() == 0)
        return false;
    const IndexSet changeSet = dicObject(record, synckey::kChangeSet).toIndexSet();
    // An emptied change set is cleared by sendRecord.
    if (hasChangeSet && changeSet.count() == 0)
        return true;
    const Array sends = dicObject(record, synckey::kSyncArray).toArray();
    const qint64 secNext = secNextSync(station);
    // The first time it can be due on the accepted connections; it does not
    // rest when it would be due on one whose output is full now.
    bool rests = true;
    Seconds1904 restUntil = std::numeric_limits<Seconds1904>::max();
    for (const SyncConnection *c : station.connections()) {
        if (!c->isOpen() || !c->statusOk())
            continue;
        const bool now = usable(*c);
        const qint64 no = c->clientNo();
        if (no >= 0 && changeSet.contains(quint64(no))) {
            if (now)
                return true;
            // Due, but the output is full: the record must not rest, or it would be passed over
            // when space returns.
            rests = false;
            continue;
        }
        // The clock only for a station with a send waiting (most records ask none).
        std::optional<ResendClock> clock;
        for (const Value &v : sends.items()) {
            const Dict send = v.toDict();
            if (dicLong(send, kSyncClientId) != no)
                continue;
            if (!clock)
                clock = resendClock(station, *c, secNext);
            if (resendDue(send, *clock)) {
                if (now)
                    return true;
                rests = false;
            } else {
                restUntil = std::min(restUntil, resendFrom(send, *clock));
            }
        }
    }
    if (rests)
        ChangedRecords::rest(record, restUntil);
    return false;
}

bool sendRecord(ClSyncServer &station, QByteArrayView structData, const Dict &record, quint32 bef, quint32 link,
                quint32 fileId, const QString &description)
{
    if ((!dicHas(record, synckey::kChangeSet) && !dicHas(record, synckey::kSyncArray)) || station.role() == 0)
        return false;
    // The payload without the sync keys (they say what this station still
    // owes its partners and mean nothing to the receiver), made once, at
    // the first connection the record is due on.
    QByteArray payload;
    // The record itself is encoded, not a copy, so the marks are taken out first and put back
    // afterwards, and StructData is in it only for the encoding. Leaving between the two would
    // lose what is still owed to the partners.
    const auto makePayload = [&] {
        const Value changeSet = record.value(synckey::kChangeSet);
        const Value syncArray = record.value(synckey::kSyncArray);
        const Value from = record.value(synckey::kSyncFrom);
        record.remove(synckey::kChangeSet);
        record.remove(synckey::kSyncArray);
        record.remove(synckey::kSyncFrom);
        if (!structData.isEmpty())
            record.insert(QStringLiteral("StructData"), Value(structData.toByteArray()));
        payload = encodeArchive(Value(record));
        record.remove(QStringLiteral("StructData"));
        if (!changeSet.isNull())
            record.insert(synckey::kChangeSet, changeSet);
        if (!syncArray.isNull())
            record.insert(synckey::kSyncArray, syncArray);
        if (!from.isNull())
            record.insert(synckey::kSyncFrom, from);
    };
    const quint32 changetime = headerChangeTime(record);

    const qint64 secNext = secNextSync(station);
    bool sent = false;
    // A copy of the list, so that a change to the list during a send does not upset the loop.
    for (SyncConnection *c : std::vector<SyncConnection *>(station.connections())) {
        if (!usable(*c))
            continue;
        const qint64 no = c->clientNo();
        const Dict partner = station.passPartner(no);
        const ResendClock clock = resendClock(station, *c, secNext);
        bool due = false;
        // Read again for each connection, because markSent may have created the array for the one
        // before.
        const Array sends = dicObject(record, synckey::kSyncArray).toArray();
        if (no >= 0 && dicObject(record, synckey::kChangeSet).toIndexSet().contains(quint64(no))) {
            // A fresh change starts the retries anew: without SyncTry the first retry again takes
            // the last traffic into account.
            for (const Value &v : sends.items())
                if (dicLong(v.toDict(), kSyncClientId) == no)
                    v.toDict().remove(kSyncTry);
            due = true;
        } else {
            for (const Value &v : sends.items()) {
                const Dict s = v.toDict();
                if (dicLong(s, kSyncClientId) == no && resendDue(s, clock)) {
                    addDicLong(s, kSyncTry, 1);
                    due = true;
                }
            }
        }
        if (!due)
            continue;
        const Seconds1904 sendtime = clock.now;
        // A null payload means nothing is encoded yet. A record due nowhere costs no encoding, and
        // the journal gets at most one entry per call, however many stations receive the block.
        if (payload.isNull()) {
            makePayload();
            // A relayed record is in the journal as received already.
            if (!dicHas(record, synckey::kSyncFrom))
                station.journalSent(journalHeader(bef, link, changetime, fileId), payload);
        }
        // On failure markSent is not reached: a station in the change set keeps its mark, and the
        // remaining connections are left for a later call.
        if (c->sendBlock(bef, link, changetime, toHeaderTime(sendtime), fileId, payload, description) < 0)
            break;
        markSent(station, record, no, sendtime, true);
        g.syncedSinceSave = true;
        decrementNotBelowZero(partner, kUnsync);
        if (partner)
            setDicDate(partner, QStringLiteral("LastSyncTime"), dateOfSeconds(clock.now));
        syncCountsChanged = true;
        sent = true;
    }
    // SyncAlways goes together with the change set once no station is left in it. Open sends stay
    // in SyncArray, so the record can still become due again.
    const IndexSet rest = dicObject(record, synckey::kChangeSet).toIndexSet();
    if (rest.isNull() || rest.count() == 0) {
        record.remove(synckey::kChangeSet);
        record.remove(faktkey::kSyncAlways);
    }
    return sent;
}

quint32 headerChangeTime(const Dict &record) { return toHeaderTime(changeSeconds(record)); }

// For a send, the station leaves the change set and its SyncArray entry is made or renewed; the
// result is false even so. For an answer the change set is not touched: a mark set by a newer
// change stays, and that change still goes out.
bool markSent(ClSyncServer &station, const Dict &record, qint64 clientNo, Seconds1904 sendtime, bool sent)
{
    g.lastSyncActivity = nowSeconds();
    if (sent) {
        const IndexSet pending = dicObject(record, synckey::kChangeSet).toIndexSet();
        if (pending && clientNo >= 0)
            pending.remove(quint64(clientNo));
    }
    Array sends = dicObject(record, synckey::kSyncArray).toArray();
    Dict found;
    qsizetype at = -1;
    for (qsizetype i = 0; i < sends.count(); ++i)
        if (dicLong(sends.at(i).toDict(), kSyncClientId) == clientNo) {
            found = sends.at(i).toDict();
            at = i;
            break;
        }
    const Dict partner = syncPartner(station.preferences(), clientNo);
    if (sent) {
        if (found) {
            // A repeated send only moves the time on. AnzUnsyncTO was raised when the entry was
            // made, so it counts sends awaiting an answer, not blocks.
            setDicObject(found, kSyncTime, Value(qint64(sendtime)));
            return false;
        }
        if (sends.isNull()) {
            sends = Array::make();
            record.insert(synckey::kSyncArray, Value(sends));
        }
        Dict entry = Dict::make();
        setDicLong(entry, kSyncClientId, clientNo);
        entry.insert(kSyncTime, Value(qint64(sendtime)));
        sends.append(Value(entry));
        if (partner)
            addDicLong(partner, kUnsyncTO, 1);
        syncCountsChanged = true;
        return false;
    }
    // An answer: only to the latest send (the record may have gone again since).
    if (!found || toHeaderTime(dicLongLong(found, kSyncTime)) != toHeaderTime(sendtime))
        return false;
    // Reached only when the answer names the time now in the entry: after a send at 1000 and a
    // repeat at 1016, an answer to 1000 has already been turned away above.
    sends.removeAt(at);
    // An empty array must not stay, because sendDue and sendRecord take the mere presence of the
    // key as a sign of open work.
    if (sends.count() == 0)
        record.remove(synckey::kSyncArray);
    // The client whose version gave way has now heard of it.
    if (dicHas(record, QStringLiteral("SyncOverwrote")) && dicLong(record, QStringLiteral("SyncOverwrote")) == clientNo)
        record.remove(QStringLiteral("SyncOverwrote"));
    decrementNotBelowZero(partner, kUnsyncTO);
    syncCountsChanged = true;
    return true;
}

// Only Unsync is lowered; SyncArray and AnzUnsyncTO are left alone. A station that is not in the
// change set gives false and changes no counter, so the same answer replayed twice counts once.
bool markTakenIn(ClSyncServer &station, const Dict &record, qint64 clientNo)
{
    const IndexSet pending = dicObject(record, synckey::kChangeSet).toIndexSet();
    if (!pending || clientNo < 0 || !pending.contains(quint64(clientNo)))
        return false;
    pending.remove(quint64(clientNo));
    if (pending.count() == 0) {
        record.remove(synckey::kChangeSet);
        record.remove(faktkey::kSyncAlways);
    }
    decrementNotBelowZero(syncPartner(station.preferences(), clientNo), kUnsync);
    syncCountsChanged = true;
    return true;
}

// Adds to the counters without resetting them, so a second run would count everything twice. A
// change set of 2 and 3 with one open send to 2 gives 3; stations without a partner entry are not
// counted.
qint64 recountChanged(const Dict &stationPrefs, const Dict &record, bool second)
{
    if (!record)
        return 0;
    qint64 counted = 0;
    const QString sentKey = second ? QStringLiteral("AnzUnsyncTO2") : kUnsyncTO;
    for (const quint64 no : dicObject(record, synckey::kChangeSet).toIndexSet().indexes())
        if (const Dict partner = syncPartner(stationPrefs, qint64(no))) {
            addDicLong(partner, kUnsync, 1);
            ++counted;
        }
    for (const Value &v : dicObject(record, synckey::kSyncArray).toArray().items())
        if (const Dict partner = syncPartner(stationPrefs, dicLong(v.toDict(), kSyncClientId))) {
            addDicLong(partner, sentKey, 1);
            ++counted;
        }
    return counted;
}

qint64 recountChangedArray(const Dict &stationPrefs, const Array &records, bool second)
{
    qint64 counted = 0;
    for (const Value &v : records.items())
        counted += recountChanged(stationPrefs, v.toDict(), second);
    return counted;
}

void cleanClientsArray(const Dict &stationPrefs)
{
    const Array clients = dicArray(stationPrefs, QStringLiteral("ClientsArray"));
    const qint64 role = dicLong(stationPrefs, QStringLiteral("ClientServer"));
    QSet<qint64> seen;
    // From the end backwards, so the last entry of a number is the one kept and a removal does not
    // shift entries still to be visited. In a server's list 2, 3, 2 becomes 3, 2.
    for (qsizetype i = clients.count() - 1; i >= 0; --i) {
        const qint64 no = dicLong(clients.at(i).toDict(), synckey::kClientNo);
        const bool wrongKind = role >= 2 ? no != 1 : no < 2;
        if (seen.contains(no) || wrongKind)
            clients.removeAt(i);
        else
            seen.insert(no);
    }
}

} // namespace orv
