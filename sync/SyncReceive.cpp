#include "sync/SyncReceive.h"

#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/RecordDump.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncKeys.h"
#include "sync/SyncSend.h"

#include <QDateTime>

namespace orv {

namespace {
const QString kSyncOverwrote = QStringLiteral("SyncOverwrote");

QString dateText(Seconds1904 s) { return dateOfSeconds(s).toDateTime().toString(QStringLiteral("dd.MM.yy")); }
QString timeText(Seconds1904 s) { return dateOfSeconds(s).toDateTime().toString(QStringLiteral("HH:mm:ss")); }

// Whether the local record holds a change the sender has not taken in: not
// yet sent to it, or sent and not yet answered (the two changes crossed).
bool sentTo(const Dict &local, qint64 sender)
{
    for (const Value &v : dicObject(local, synckey::kSyncArray).toArray().items())
        if (dicLong(v.toDict(), QStringLiteral("SyncClientID")) == sender)
            return true;
    return false;
}

bool pendingFor(const Dict &local, qint64 sender)
{
    return (sender >= 0 && dicObject(local, synckey::kChangeSet).toIndexSet().contains(quint64(sender))) ||
           sentTo(local, sender);
}

// Withdraws the local record's pending sends and change from the counters.
void withdrawLocal(const SyncReceipt &r, const Dict &local)
{
    for (const Value &v : dicObject(local, synckey::kSyncArray).toArray().items()) {
        const Dict partner = syncPartner(r.station.preferences(), dicLong(v.toDict(), QStringLiteral("SyncClientID")));
        if (partner)
            setDicLong(partner, QStringLiteral("AnzUnsyncTO"),
                       qMax<qint64>(0, dicLong(partner, QStringLiteral("AnzUnsyncTO")) - 1));
    }
    local.remove(synckey::kSyncArray);
    clearChanged(local);
}
} // namespace

int settleAnswer(const SyncReceipt &r, const Dict &local)
{
    // Send times have whole seconds, so within one second an answer to an
    // earlier version of the record would pass for the answer to the
    // latest send (the server's own change that gave way to a client's,
    // then the relay of the client's): the echoed change time tells them
    // apart. An answer to a version no longer held leaves the send waiting
    // for its own answer or its repeat.
    //
    // Every answer is traffic from the partner: while it keeps answering, it
    // is working through what it was sent (in the order sent), and a send
    // it has not got to yet is not repeated.
    //
    // An answer that settles a send is journalled: a stop before the next
    // save would else send the record again at the next start (the journal
    // holds the send), and the peer would take it in and pass it on again.
    if (!r.station.replaying())
        setLastSyncTime(r.sender);
    if ((r.header.bef & 0xF) != BJ_AKN || !local || r.header.changetime != headerChangeTime(local))
        return SyncNoAnswer;
    const Seconds1904 sendtime = fromHeaderTime(r.header.sendtime, r.station.now());
    if (r.station.replaying()) {
        // The saved record still waits for this answer, or the replay of the
        // send marked it again for the peer.
        if (!markSent(r.station, local, r.sender, sendtime, false))
            markTakenIn(r.station, local, r.sender);
    } else if (markSent(r.station, local, r.sender, sendtime, false)) {
        r.station.journalAnswered(r.sender, r.header);
    }
    return SyncNoAnswer;
}

std::optional<QByteArray> takeStructData(const SyncReceipt &r, qsizetype size, const QString &store)
{
    const Value v = r.data.value(QStringLiteral("StructData"));
    r.data.remove(QStringLiteral("StructData"));
    const QByteArray bytes = v.toData();
    if (bytes.size() != size) {
        protocolError("%@: Datensatz %07lX von Client %ld mit %ld statt %ld Bytes abgewiesen", store,
                      qint64(r.header.recId), r.sender, qint64(bytes.size()), qint64(size));
        return std::nullopt;
    }
    return bytes;
}

bool sameDataBase(const SyncReceipt &r, const Dict &root, const QString &logName, const QString &message)
{
    const quint32 own = quint32(dicLong(root, QStringLiteral("FileId")));
    if (r.header.fileId == own)
        return true;
    protocolLog("Falsche %@-Daten-Basis %lX != %lX", logName, qint64(r.header.fileId), qint64(own));
    r.station.showOnce(message, true);
    return false;
}

bool linkMatchesBlock(const SyncReceipt &r, qint64 link, const QString &store)
{
    if (link != 0 && quint32(link) == r.header.recId)
        return true;
    protocolError("%@: Datensatz %07lX von Client %ld trägt den Link %07lX und wird abgewiesen", store,
                  qint64(r.header.recId), r.sender, link);
    return false;
}

int yieldLocalCopy(const SyncReceipt &r, const Dict &local, const QString &dialogLog,
                   const std::function<QString()> &overwritten)
{
    // A relay that replaced this station's change on the server says so.
    const qint64 overwrote = r.data.contains(kSyncOverwrote) ? dicLong(r.data, kSyncOverwrote) : -1;
    r.data.remove(kSyncOverwrote);
    if (!local)
        return 0;
    if (dicHas(local, QStringLiteral("OpenDialog"))) {
        protocolLog("%@", dialogLog);
        return SyncDialogOpen;
    }
    const auto report = [&] {
        // The received change wins, the local one is kept in the protocol
        // so that nothing is lost without a trace. A replay only repeats
        // what this station took in before.
        if (r.station.replaying())
            return;
        errList(overwritten(), MessageColor::Red);
        protocolInfo("Überschriebene Fassung von %07lX:\n%@", qint64(r.header.recId),
                     recordDumpText(Value(local), QStringLiteral("Datensatz")).text);
    };
    const qint64 own = r.station.role();
    // A record of the receive journal applied again at a start: the data
    // file may hold a later version already (saved after the record came
    // in, or a local change made since and taken in by the peers). It
    // never goes back to the older one.
    if (r.station.replaying()) {
        const Seconds1904 received = fromHeaderTime(r.header.changetime, r.station.now());
        const Seconds1904 ownTime = secondsOfDate(dicDate(local, QStringLiteral("ChangeTime")));
        if (ownTime > received) {
            protocolLog("Lokaler Datensatz(%@ %@/%@) ist neuer als der aus dem Journal(%@ %@)", dateText(ownTime),
                        timeText(ownTime), syncInfoText(local), dateText(received), timeText(received));
            return SyncTargetNewer;
        }
    }
    if (!hasSyncData(local)) {
        if (own >= 2 && overwrote == own)
            report();
        return 0;
    }
    const Seconds1904 received = fromHeaderTime(r.header.changetime, r.station.now());
    const Seconds1904 ownTime = secondsOfDate(dicDate(local, QStringLiteral("ChangeTime")));
    // Two changes that crossed on the wire (each station sent its own
    // before it heard of the other's) must end alike on both stations, also
    // within the second of tolerance: both apply the same rule, the later
    // change wins and of two in the same second the lower station's.
    const bool crossed = sentTo(local, r.sender);
    const bool ownWins = crossed ? ownTime > received || (ownTime == received && own < r.sender)
                                 : ownTime > received + 1;
    if (ownWins) {
        protocolLog("Lokaler Datensatz(%@ %@/%@) ist neuer als empfangener Datensatz(%@ %@)", dateText(ownTime),
                    timeText(ownTime), syncInfoText(local), dateText(received), timeText(received));
        return SyncTargetNewer;
    }
    if (pendingFor(local, r.sender)) {
        // Two changes crossed. On the server the losing version may be a
        // client's: that client hears of it with the relay.
        report();
        const qint64 from = dicLong(local, synckey::kSyncFrom);
        if (own == 1 && from >= 2 && from != r.sender)
            setDicLong(r.data, kSyncOverwrote, from);
    } else if (own >= 2 && overwrote == own) {
        report();
    }
    withdrawLocal(r, local);
    return 0;
}

void finishReceived(const SyncReceipt &r, const Dict &stored)
{
    clearSyncData(stored);
    stored.remove(QStringLiteral("OpenDialog"));
    g.syncedSinceSave = true;
    const qint64 own = r.station.role();
    if (r.sender == own) {
        // This station's own change, sent before a stop and replayed from
        // the journal: its peers get it again (a peer that has it already
        // takes it as the same version).
        markChanged(stored, own);
        return;
    }
    setLastSyncTime(r.sender);
    if (own == 1) {
        markChanged(stored, r.sender);
        setDicLong(stored, synckey::kSyncFrom, r.sender);
    }
}

} // namespace orv
