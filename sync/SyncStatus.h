#pragma once
// The status handshake: before records flow, each side tells the other who
// it is and decides whether it takes the peer. The server sends its status
// (48) with a fresh challenge; the client answers (64) with its status,
// its own challenge and its proof of the firm's secret over both; the
// server checks proof and status and answers (65) with its proof. The
// client checks the server's status only once that proof came. A refused
// or unproven peer is closed.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

class ClSyncServer;
class SyncConnection;

struct PeerStatus {
    QString name;
    qint64 clientNo = 0;
    qint64 id = 0;
    qint64 dataVersion = 0;
    qint64 progVersion = 0;
    QByteArray challenge;
    QByteArray proof;
    // The sender's clock as it made the status ("StatusTime", Seconds1904);
    // 0 when absent. The server judges the client's clock by it: the
    // header's send time of the client's status only echoes the server's.
    qint64 statusTime = 0;
};

// The archive of this station's status with the challenge and proof (either may be empty).
QByteArray makeStatusData(const ClSyncServer &station, const QByteArray &challenge, const QByteArray &proof);
// The status in a payload; nothing when it is no archive of a dictionary.
std::optional<PeerStatus> readStatus(const QByteArray &plain);

// The proofs of the two sides over the challenges (server's first).
QByteArray clientProof(const ClSyncServer &station, const QByteArray &serverChallenge,
                       const QByteArray &clientChallenge, qint64 clientNo);
QByteArray serverProof(const ClSyncServer &station, const QByteArray &serverChallenge,
                       const QByteArray &clientChallenge);

// The checks both sides make of an authenticated peer: its role number, the
// data version, the clock (clockDiff: the peer's status time minus this
// station's clock), and that no other peer holds its number. Shows the
// refusals the user must act on in the message window.
bool checkRemote(ClSyncServer &station, const SyncConnection &connection, const PeerStatus &peer, qint32 clockDiff);

// Updates or adds the peer's entry of "ClientsArray" ("Online": 0 off, 2 connected).
void clientStatus(const Dict &stationPrefs, const QString &name, qint64 clientNo, qint64 online);

} // namespace orv
