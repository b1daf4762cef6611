#pragma once
// One station of the firm's network: everything an installation needs to
// synchronise hangs off this object, so that tests run two or three
// stations in one process. By its role ("ClientServer": 1 server, N >= 2
// client N) it listens for the clients (IPv4, port "TcpPort", default
// 46411) or connects to the server at the address the preferences name.
// It holds the firm's sync secret (from its secret store), its open
// connections, its clock and identity, and the dispatcher that takes
// received records. The firm start makes the program's one station
// (`syncServer`); the main timer, the power events and the quit start and
// stop it.

#include "core/net/SyncInterfaces.h"
#include "core/record/Value.h"
#include "core/time/TimeBase.h"
#include "sync/DeadlineLog.h"
#include "sync/ReceiveJournal.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QTcpServer;
class QTimer;
class QTcpSocket;

namespace orv {

class SyncConnection;
class SyncDispatcher;
class SyncSecretStore;

class ClSyncServer final : public QObject, public SyncEndpoint {
    Q_OBJECT
public:
    // Domain, type and name are kept for the discovery; the port is the
    // one the firm start read from "TcpPort".
    ClSyncServer(const QString &domain, const QString &type, const QString &name, int preferredPort);
    ~ClSyncServer() override;

    void startConnection() override;
    void stopConnection() override;
    void timer() override;
    qsizetype openConnectionCount() const override;

    qint64 connectedCount() const override;
    // One pass over all stores (SyncStores.h): the pass counters go back
    // to 0; the number of records sent.
    qint64 sendSyncAll() override;
    const std::vector<SyncConnection *> &connections() const { return connections_; }
    bool isListening() const;
    quint16 listeningPort() const;

    // The station's surroundings; the firm start leaves the defaults (the
    // program's preferences, clock, identity, keychain and the receivers
    // of the firm's stores).
    void setPreferences(const Dict &stationPrefs) { ownPrefs_ = stationPrefs; }
    const Dict &preferences() const;
    void setListenAddress(const QHostAddress &address) { listenAddress_ = address; }
    void setClockOffset(qint64 seconds) { clockOffset_ = seconds; }
    void setIdentity(const QString &name, qint64 instanceId);
    void setDataVersion(qint64 version) { dataVersion_ = version; }
    void setSecretStore(SyncSecretStore *store);
    void setDispatcher(SyncDispatcher *dispatcher) { dispatcher_ = dispatcher; }
    SyncDispatcher *dispatcher() const { return dispatcher_; }

    qint64 role() const;
    Seconds1904 now() const;
    const QString &name() const { return name_; }
    qint64 instanceId() const { return instanceId_; }
    qint64 dataVersion() const { return dataVersion_; }

    // The firm's secret: read from the store once; the server makes one at
    // its first start. pairingCode() is what the user reads or types.
    bool hasSecret();
    QString pairingCode();
    // Takes a typed pairing code (a client); false when it is no code or
    // could not be kept.
    bool setPairingCode(const QString &code);
    // The keys drawn from the secret (empty without one).
    const QByteArray &handshakeKey() const { return handshakeKey_; }
    const QByteArray &authKey() const { return authKey_; }
    const QByteArray &secret() const { return secret_; }

    // A connection for a socket (the server's accepted ones, the client's
    // own); made known to the station. Tests pass nullptr.
    SyncConnection *addConnection(bool serverSide, QTcpSocket *socket);
    // Called by a connection as it closes.
    void connectionClosed(SyncConnection *connection);
    // The receive journal (ReceiveJournal.h): in the firm's data folder
    // unless a test names its own file (empty: none).
    void setReceiveJournalPath(const QString &path) { journal_.setPath(path); }
    const QString &receiveJournalPath() const { return journal_.path(); }
    // A record a receiver applied, from the peer `sender`.
    void journalReceived(qint64 sender, const SyncBlockHeader &header, QByteArrayView archive);
    // A record of this station's own that a pass sends: it is in the
    // journal, flushed, before any block of the pass leaves (the pass holds
    // the output until then), so that nothing a peer takes in from this
    // station is lost here by a stop before the next save. A start replays
    // it as its own change, marked again for its peers.
    void journalSent(const SyncBlockHeader &header, QByteArrayView archive);
    // A peer's answer settled one of this station's sends (its own record or
    // a relay): journalled, so that a start after a stop sends the record
    // to that peer no more. Flushed with the next flush, at the latest
    // kGroupFlushMs later.
    void journalAnswered(qint64 peer, const SyncBlockHeader &answer);
    bool outputHeld() const { return holdOutput_; }
    // Everything journalled is on the disk; false (and said once) when it
    // could not be written: then nothing may be answered.
    bool makeReceivedDurable();
    bool hasReceiveJournal() const { return journal_.isActive(); }
    // The connection holds answers: they go out after the next flush of
    // the journal, which waits this long for the reads that follow, so that
    // one flush confirms many records.
    void answerWhenDurable(SyncConnection *connection);
    static constexpr int kGroupFlushMs = 30;
    // Applies the records of a journal a stop left behind, in order,
    // through the dispatcher, whatever the role; the number applied. The
    // next save folds them into the data files. A record is never put back
    // over a later version of it (SyncReceive.h). Records that could be
    // marked for no station (a single station, a server that knows no
    // client) keep the journal until a start with known stations replays it
    // again.
    qint64 replayReceiveJournal();
    // True while the journal is replayed.
    bool replaying() const { return replaying_; }
    // The journal's records wait for the stations they go to.
    bool journalAwaitsStations() const { return awaitsStations_; }
    qint64 receivedSinceSave() const override;
    void receivedSaved(qint64 count) override;
    QString receivedJournalFolded(const QString &folder, qint64 count) const override;

    // A client proved the secret: its address is known from now on, and a
    // flood of connections from elsewhere cannot keep it out.
    void peerProven(const SyncConnection &connection);

    // Shows a refusal in the message window once per run of this station.
    void showOnce(const QString &text, bool red);

    // A peer has this long to prove itself (a client's connection to be
    // made and its server proven) before the connection is closed; a peer
    // of the server that has sent nothing at all goes sooner, so that idle
    // connections do not hold their places for long.
    static constexpr int kHandshakeSeconds = 30;
    static constexpr int kIdleSeconds = 5;
    // Connections whose peer has not proven itself. From addresses that
    // never proved themselves in this run: at most this many at a time, and
    // this many from one address. From addresses a client proved itself
    // from before: this many together, so that a flood of idle connections
    // from the clients' own address (a process on a client's computer,
    // clients behind one NAT address) leaves a place for the client.
    static constexpr qsizetype kMaxPendingConnections = 64;
    static constexpr qsizetype kMaxPendingPerAddress = 16;
    static constexpr qsizetype kMaxPendingKnown = 256;
    // A place is never given away before its peer has had this long to
    // answer the server's status, which a station does at once: when every
    // place a newcomer could have is that young, the newcomer waits in
    // line, unanswered, in the order it came, and gets the first place that
    // frees; of the holders that had their time the longest waiting is
    // pushed out. At most kMaxInLine connections wait in line, at most
    // kMaxInLinePerStranger from one address that never proved itself
    // (more from there are refused); with a full line the server takes no
    // connection until it has room (they wait in the system's queue of the
    // listening socket, in their order).
    static constexpr int kAnswerMs = 1000;
    static constexpr qsizetype kMaxInLine = 512;
    static constexpr qsizetype kMaxInLinePerStranger = 8;
    static constexpr int kListenBacklog = 1024;
    struct PlaceLimits {
        qsizetype strangers = kMaxPendingConnections;
        qsizetype perStranger = kMaxPendingPerAddress;
        qsizetype known = kMaxPendingKnown;
        int answerMs = kAnswerMs;
        qsizetype inLine = kMaxInLine;
        qsizetype inLinePerStranger = kMaxInLinePerStranger;
    };
    // A client sends a hello as its first block (SyncConnection.h): sealed
    // under the firm's handshake key, from a clock within kHelloSeconds of
    // ours, and never seen before. A connection with one, in line or just
    // taken, gets its handshake at once and holds none of the places above
    // (at most kMaxVouched such at a time). With a full line a newcomer
    // takes the line's place of the longest waiting connection that has
    // sent no hello within kHelloMs (a station sends it with its connect):
    // a flood waits in the system's queue no longer than that, and the
    // station behind it is seen.
    static constexpr int kHelloMs = 250;
    static constexpr int kHelloSeconds = 60;
    static constexpr qsizetype kMaxVouched = 64;
    // Tests make the limits small.
    void setPlaceLimits(const PlaceLimits &limits) { limits_ = limits; }
    // Connections waiting in line for a place.
    qsizetype inLineCount() const { return qsizetype(line_.size()); }
    // Refused connections are logged as one line per this many seconds.
    static constexpr int kRefusalLogSeconds = 10;

    // Blocks and payload bytes sent in the current sync pass.
    qint64 syncPassBlocks = 0;
    qint64 syncPassBytes = 0;
    // Listed records the current pass asked whether they are due (sendDue).
    qint64 syncPassAsked = 0;
    // The pass has sent its share: `g.syncChunk` blocks for every accepted
    // connection, so that each partner gets as much as a single one would.
    bool passFull() const { return syncPassBlocks >= passChunk_; }
    // A pass that sent anything is followed by the next one this soon, not
    // only at the main timer's next tick; the pass runs through `runPass`
    // (a test's stations swap their stores in around it).
    static constexpr int kNextPassMs = 10;
    std::function<void()> runPass;
    // The partner's "LastSyncTime" as the current pass found it: the sends
    // of a pass do not put off the repeats of the same pass.
    // current is asked only at the pass's first look.
    Seconds1904 lastSyncAtPassStart(qint64 clientNo, const std::function<Seconds1904()> &current);
    // The partner's entry of "ClientsArray", looked up once per pass.
    Dict passPartner(qint64 clientNo);

private:
    void replayForKnownStations();
    // The places of unproven connections (SyncPlaces.cpp).
    void acceptPending();
    // Gives the address a place: a free one, or one whose holder had its
    // time to answer (pushed out); else says which limit holds it back.
    enum class PlaceResult { Place, AddressFull, KindFull };
    PlaceResult takePlaceFor(const QString &host);
    void admit(QTcpSocket *socket);
    enum class Hello { NotYet, Valid, None };
    // What the first bytes of a connection without a place show.
    Hello readHello(QTcpSocket *socket);
    void watchForHello(QTcpSocket *socket);
    void helloArrived(QTcpSocket *socket);
    // A connection with a hello gets its handshake now; false when too many
    // such wait already.
    bool admitVouched(QTcpSocket *socket);
    // Refuses the connection of the line that gives way to a newcomer
    // (givesWayInLine); false when there is none.
    bool makeRoomInLine();
    // The line's connections get the places that freed, in their order.
    void serveLine();
    void serveLineSoon();
    void pushOut(SyncConnection *waiting);
    void refuse(QTcpSocket *socket, const QString &host);
    void noteRefused(const QString &host);
    void logRefusals();
    void closeLine();
    void startServer();
    void startClient();
    void loadSecret();
    void useSecret(const QByteArray &secret);

    Dict ownPrefs_; // null: the program's preferences
    QHostAddress listenAddress_ = QHostAddress::AnyIPv4;
    qint64 clockOffset_ = 0;
    QString name_;
    qint64 instanceId_ = 0;
    qint64 dataVersion_;
    int port_;
    SyncSecretStore *secretStore_;
    SyncDispatcher *dispatcher_; // the program's record receivers unless a test sets its own
    bool secretLoaded_ = false;
    QByteArray secret_, handshakeKey_, authKey_;
    QString firm_; // the secret store's account: the firm's data folder
    QTcpServer *server_ = nullptr;
    std::vector<SyncConnection *> connections_;
    QSet<QString> shown_;
    ReceiveJournal journal_;
    qint64 replayed_ = 0;
    bool journalKept_ = false; // a journal that could not be read is never removed
    bool replaying_ = false;
    bool holdOutput_ = false;
    QString serverTarget_; // a client's: the server it connects to
    bool awaitsStations_ = false;
    qint64 passChunk_ = 0;
    QSet<QString> knownHosts_;
    PlaceLimits limits_;
    struct InLine {
        QTcpSocket *socket;
        QString host;
        quint64 sinceMs;
        bool noHello = false; // its first bytes are not a hello
    };
    QHash<QByteArray, quint64> helloNonces_; // of the hellos taken, with the time
    std::deque<InLine> line_;
    // The longest waiting connection of the line that showed no hello in
    // time (or is gone): a newcomer takes its place when the line is full.
    std::deque<InLine>::iterator givesWayInLine();
    bool lineHasRoom();
    bool lineServePending_ = false;
    QTimer *lineTimer_ = nullptr; // the next time a holder of a place has had its time
    bool acceptPaused_ = false;
    QHash<qint64, Seconds1904> passLastSync_;
    QHash<qint64, Dict> passPartners_;
    QSet<SyncConnection *> awaitingFlush_;
    bool flushPending_ = false;
    bool answeredFlushPending_ = false;
    QHash<QString, qint64> refused_; // by address, since the last refusal line
    quint64 refusedSinceMs_ = 0;
    bool refusalRun_ = false;
    DeadlineLog deadlineLog_;
    bool passAgainPending_ = false;
};

} // namespace orv
