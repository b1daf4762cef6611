/*
 * Builds and reads the status data two stations exchange, makes the proofs for it, judges the peer
 * and notes its state among the partners. makeStatusData and readStatus are a pair over the same
 * keys, so a key changed in one has to change in the other. checkRemote judges a status already
 * read and leaves the partner entries alone; writing those is the work of clientStatus.
 */
#include "sync/SyncStatus.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncConnection.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncKeys.h"
#include "sync/SyncPass.h"

#include <QDateTime>
#include <cstdlib>

namespace orv {

namespace {

const QString kDatVersion = QStringLiteral("DatVersion");
const QString kProgVers = QStringLiteral("ProgVers");
const QString kChallenge = QStringLiteral("Challenge");
const QString kStatusTime = QStringLiteral("StatusTime");

// The highest station number: the top byte of a Link.
constexpr qint64 kMaxStation = 255;

QString dateTimeText(Seconds1904 s, bool date)
{
    const QDateTime dt = dateOfSeconds(s).toDateTime().toLocalTime();
    return dt.toString(date ? QStringLiteral("dd.MM.yy") : QStringLiteral("HH:mm"));
}

} // namespace

QByteArray makeStatusData(const ClSyncServer &station, const QByteArray &challenge, const QByteArray &proof)
{
    Dict d = Dict::make();
    setDicLong(d, kDatVersion, station.dataVersion());
    // While g.progVersion is 0 the constant kProgVersion is sent instead.
    setDicLong(d, kProgVers, g.progVersion ? g.progVersion : kProgVersion);
    setDicLong(d, synckey::kClientNo, station.role());
    setDicLong(d, synckey::kId, station.instanceId());
    setDicStr(d, synckey::kClientName, station.name());
    setDicObject(d, kStatusTime, Value(qint64(station.now())));
    // Challenge and proof are put in only when given, so the same function serves a status with
    // either, both or neither.
    if (!challenge.isEmpty())
        setDicObject(d, kChallenge, Value(challenge));
    if (!proof.isEmpty())
        setDicObject(d, synckey::kProof, Value(proof));
    return encodeArchive(Value(d));
}

// Bytes that cannot be decoded and a value that is no dictionary give nothing. The single fields
// are not judged here; checkRemote does that for the station number and the data version.
std::optional<PeerStatus> readStatus(const QByteArray &plain)
{
    const std::optional<Value> v = decodeArchive(plain);
    if (!v)
        return std::nullopt;
    const Dict d = v->toDict();
    if (d.isNull())
        return std::nullopt;
    PeerStatus s;
    s.name = dicString(d, synckey::kClientName);
    s.clientNo = dicLong(d, synckey::kClientNo);
    s.id = dicLong(d, synckey::kId);
    s.dataVersion = dicLong(d, kDatVersion);
    s.progVersion = dicLong(d, kProgVers);
    s.challenge = dicObject(d, kChallenge).toData();
    s.proof = dicObject(d, synckey::kProof).toData();
    s.statusTime = dicLongLong(d, kStatusTime);
    return s;
}

// The leading word keeps the two directions apart: with the same challenges, client and server
// still make their proofs over different input. The client's also covers its number, as decimal
// text. Both ends have to give the server's challenge first.
QByteArray clientProof(const ClSyncServer &station, const QByteArray &serverChallenge,
                       const QByteArray &clientChallenge, qint64 clientNo)
{
    const QByteArray no = QByteArray::number(clientNo);
    return syncProof(station.authKey(), {"client", serverChallenge, clientChallenge, no});
}

QByteArray serverProof(const ClSyncServer &station, const QByteArray &serverChallenge,
                       const QByteArray &clientChallenge)
{
    return syncProof(station.authKey(), {"server", serverChallenge, clientChallenge});
}

// The checks run in a fixed order and the first that fails ends them: station number, data
// version, clock, then a number already taken by another station.
bool checkRemote(ClSyncServer &station, const SyncConnection &connection, const PeerStatus &peer, qint32 clockDiff)
{
    protocolLog("checkRemote: %@ Client=%ld Id=%lX DatVersion=%lX", peer.name, peer.clientNo, peer.id,
                peer.dataVersion);
    const bool onServer = connection.side() == SyncConnection::Side::Server;
    if (onServer ? (peer.clientNo < 2 || peer.clientNo > kMaxStation) : peer.clientNo != 1) {
        station.showOnce(onServer ? fmt("%@ meldet sich mit der Client-Nummer %ld an; angenommen werden nur "
                                        "Clients mit den Nummern 2 bis 255.",
                                        peer.name, peer.clientNo)
                                  : fmt("%@ meldet sich als Station %ld statt als Server an und wird nicht "
                                        "angenommen.",
                                        peer.name, peer.clientNo),
                         true);
        return false;
    }
    if (peer.dataVersion != station.dataVersion()) {
        station.showOnce(fmt("%@ verwendet eine andere Daten-Version (%@). Es kann nicht synchronisiert werden. "
                             "Bitte aktualisieren Sie alle Programme auf die neueste Version.",
                             peer.name, versionString(peer.dataVersion, false)),
                         false);
        return false;
    }
    // clockDiff is the peer's time minus this station's, in seconds. A difference of 60 either way
    // still passes, 61 does not.
    if (std::abs(clockDiff) > 60) {
        const Seconds1904 own = station.now();
        const Seconds1904 theirs = own + clockDiff;
        station.showOnce(fmt("%@ hat eine andere Zeit (%@ %@) als dieser Rechner (%@ %@).\nEs kann nicht "
                             "synchronisiert werden. Bitte stellen Sie die Uhr(en) und starten Sie neu.",
                             peer.name, dateTimeText(theirs, true), dateTimeText(theirs, false),
                             dateTimeText(own, true), dateTimeText(own, false)),
                         true);
        return false;
    }
    for (const SyncConnection *other : station.connections()) {
        // A connection whose own status is not accepted does not hold its number against others.
        if (other == &connection || !other->statusOk())
            continue;
        // Number 3 held by one id is refused to another id, but the same id may connect again
        // while its earlier connection is still listed. When the names are equal too, only the log
        // tells of the refusal.
        if (other->syncId() != peer.id && other->clientNo() == peer.clientNo) {
            if (other->clientName() != peer.name)
                station.showOnce(fmt("%@ hat die gleiche Client-ID (%ld) wie %@\n%@ wird nicht angenommen.", peer.name,
                                     peer.clientNo, other->clientName(), peer.name),
                                 true);
            protocolLog("newId=%lX oldId=%lX", peer.id, other->syncId());
            return false;
        }
    }
    return true;
}

void clientStatus(const Dict &stationPrefs, const QString &name, qint64 clientNo, qint64 online)
{
    static const char *const states[] = {" Offline", " Online", " Verbunden", " Timeout"};
    // The clamp serves the log text only; the entry below keeps the value as given.
    protocolLog("++++++++++++++++++++ Status: Client=%ld %@ %@ ++++++++++++++++++++", clientNo, name,
                QString::fromLatin1(states[std::clamp<qint64>(online, 0, 3)]));
    Array clients = dicArray(stationPrefs, QStringLiteral("ClientsArray"));
    if (clients.isNull()) {
        // The new array goes into the preferences at once. `clients` shares it with them, so an
        // entry appended further down arrives there too.
        clients = Array::make();
        setDicObject(stationPrefs, QStringLiteral("ClientsArray"), Value(clients));
    }
    Dict entry;
    // The loop runs to the end on purpose of the result: among entries with the same number the
    // last is used, the one cleanClientsArray keeps.
    for (const Value &v : clients.items())
        if (dicLong(v.toDict(), synckey::kClientNo) == clientNo)
            entry = v.toDict();
    if (entry.isNull()) {
        entry = Dict::make();
        setDicLong(entry, synckey::kClientNo, clientNo);
        clients.append(Value(entry));
    }
    // An empty name leaves the stored one, so the state can be changed without knowing the name.
    if (!name.isEmpty())
        setDicStr(entry, synckey::kClientName, name);
    setDicLong(entry, QStringLiteral("Online"), online);
    // Called after Online is stored, since it works from these preferences.
    updateActiveClients(stationPrefs);
    syncCountsChanged = true;
    redrawConnectionListbox();
}

} // namespace orv
