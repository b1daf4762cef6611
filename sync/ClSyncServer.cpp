/*
 * Runs this station's side of the network sync: it listens when the role is 1, opens one
 * connection to the server when it is 2 or more, and does nothing at 0 or below. The firm's secret
 * comes first, since neither side starts without it. A timer closes connections that do not log in
 * in time, and a send pass pushes the stores' records to the proven ones. Received and sent
 * records go through a journal that is flushed before answers or blocks leave, is replayed at a
 * start, and is removed once a save holds everything in it. The open connections, the journal's
 * counters and the pending flags are shared by nearly all of these steps.
 */
#include "sync/ClSyncServer.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"
#include "core/net/SyncPause.h"
#include "core/log/SystemInfoLine.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "sync/SyncBlock.h"
#include "sync/SyncConnection.h"
#include "sync/SyncDispatcher.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncPass.h"
#include "sync/SyncReceive.h"
#include "sync/SyncSecretStore.h"
#include "sync/SyncSend.h"
#include "sync/SyncStores.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <unistd.h>
#include <utility>

namespace orv {

namespace {
// Whether the server knows a client its records go to.
bool hasClientPartner(const Dict &stationPrefs)
{
    // Number 1 is the server itself, so only entries from 2 upwards count as clients.
    for (const Value &v : dicArray(stationPrefs, QStringLiteral("ClientsArray")).items())
        if (dicLong(v.toDict(), QStringLiteral("ClientNo")) >= 2)
            return true;
    return false;
}

// Qt's server makes a socket for every connection it accepts and reads
// into it as soon as it exists, also while the connection waits to be
// taken (the line is full): without a bound there, a peer that sends
// without pause fills memory before anything has looked at it. The socket
// holds no more than a peer that has not proved itself may have buffered.
class SyncListener final : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        // The limit has to be set before the descriptor, because the socket may start reading as
        // soon as it has one.
        socket->setReadBufferSize(SyncConnection::kUnprovenInputMax);
        // When the socket does not take the descriptor, it is still this method's to close;
        // otherwise it would leak.
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(int(descriptor));
            delete socket;
            return;
        }
        // Puts the socket into the server's own queue, where acceptPending() is told of it through
        // newConnection.
        addPendingConnection(socket);
    }
};
} // namespace

// The three texts are not used; name and instance id come from the surroundings and can be
// replaced through setIdentity(). Port 0 is accepted and lets the system pick a free port, which
// listeningPort() then reports, while -1 or 70000 falls back to the default port.
ClSyncServer::ClSyncServer(const QString &, const QString &, const QString &, int preferredPort)
    : name_(userAtHost()), instanceId_(g.instanceId), dataVersion_(kSyncDataVersion),
      port_(preferredPort >= 0 && preferredPort < 65536 ? preferredPort : kDefaultSyncPort),
      secretStore_(&defaultSyncSecretStore()), dispatcher_(&recordDispatcher()), firm_(g.dataFolder)
{
    if (!g.dataFolder.isEmpty())
        journal_.setPath(g.dataFolder + ReceiveJournal::fileName());
    // The qualified name picks the free function; without it the member of the same name would be
    // meant.
    runPass = [] { orv::sendSyncAll(); };
}

ClSyncServer::~ClSyncServer()
{
    // Connections are children; they must not call back into a half-destroyed station.
    closeLine();
    // The loop runs over a copy because closing can come back through connectionClosed(), which
    // erases from connections_. The other loops that close or release connections do the same.
    for (SyncConnection *c : std::vector<SyncConnection *>(connections_))
        c->close();
}

// Preferences set on this object take precedence over the program's global ones.
const Dict &ClSyncServer::preferences() const { return ownPrefs_.isNull() ? prefs : ownPrefs_; }

qint64 ClSyncServer::role() const { return dicLong(preferences(), QStringLiteral("ClientServer")); }

Seconds1904 ClSyncServer::now() const { return nowSeconds() + clockOffset_; }

void ClSyncServer::setIdentity(const QString &name, qint64 instanceId)
{
    name_ = name;
    instanceId_ = instanceId;
}

// The old keys are dropped at once, and the new store is read at the next use of the secret.
void ClSyncServer::setSecretStore(SyncSecretStore *store)
{
    secretStore_ = store;
    secretLoaded_ = false;
    useSecret({});
}

// Secret and derived keys change together here and nowhere else, so they cannot drift apart. Each
// key has its own label, and without a secret both stay empty instead of being derived from
// nothing.
void ClSyncServer::useSecret(const QByteArray &secret)
{
    secret_ = secret;
    handshakeKey_ = secret.isEmpty() ? QByteArray() : deriveSyncKey(secret, "status");
    authKey_ = secret.isEmpty() ? QByteArray() : deriveSyncKey(secret, "proof");
}

void ClSyncServer::loadSecret()
{
    if (secretLoaded_)
        return;
    // Set before reading, so a failed read or write is not repeated at every call.
    // setSecretStore() allows a new attempt, and setPairingCode() replaces the secret directly.
    secretLoaded_ = true;
    useSecret(secretStore_->readSyncSecret(firm_));
    // Only the server makes a secret. A client without one stays unpaired until its code is
    // entered.
    if (!secret_.isEmpty() || role() != 1)
        return;
    // The server's first start: the firm's secret is made here and shown
    // once; every client needs it.
    const QByteArray made = newSyncSecret();
    // The secret is stored before it is used: clients paired with one that was never saved would
    // be shut out after the next start.
    if (!secretStore_->writeSyncSecret(firm_, made)) {
        showOnce(QStringLiteral("Der Kopplungscode für den Netzwerkabgleich konnte nicht im Schlüsselbund gespeichert "
                                "werden. Ohne ihn ist kein Netzwerkabgleich möglich."),
                 true);
        return;
    }
    useSecret(made);
    const QString code = orv::pairingCode(made);
    // The code is registered before it appears in any message.
    registerSecret(code);
    protocolInfo("Sync: neuer Kopplungscode erzeugt");
    errorBox(fmt("Für den Netzwerkabgleich wurde der Kopplungscode dieser Firma erzeugt:||%@||Geben Sie ihn auf "
                 "jedem Client im Menü „Netzwerk“ unter „Kopplungscode eingeben …“ ein.",
                 code));
}

// This is more than a query: on a server without a stored secret the first call creates one and
// shows its code.
bool ClSyncServer::hasSecret()
{
    loadSecret();
    return !secret_.isEmpty();
}

QString ClSyncServer::pairingCode()
{
    if (!hasSecret())
        return QString();
    const QString code = orv::pairingCode(secret_);
    registerSecret(code);
    return code;
}

bool ClSyncServer::setPairingCode(const QString &code)
{
    const std::optional<QByteArray> secret = parsePairingCode(code);
    // Parsing and storing both come before any change, so a mistyped code or a failed write leaves
    // the present secret in force.
    if (!secret || !secretStore_->writeSyncSecret(firm_, *secret))
        return false;
    // The code is built again from the secret, so the form registered is the one pairingCode()
    // returns, not the spelling that was typed.
    registerSecret(orv::pairingCode(*secret));
    secretLoaded_ = true;
    useSecret(*secret);
    // With a new secret, earlier messages may apply again and are allowed to appear once more.
    shown_.clear();
    return true;
}

void ClSyncServer::showOnce(const QString &text, bool red)
{
    // The whole text is the key, so the same failure with another port or error text counts as
    // new. A repeated text goes to the log only.
    if (shown_.contains(text)) {
        protocolLog("%@", text);
        return;
    }
    shown_.insert(text);
    errList(text, red ? MessageColor::Red : MessageColor::Text);
}

void ClSyncServer::journalReceived(qint64 sender, const SyncBlockHeader &header, QByteArrayView archive)
{
    journal_.append(secret_, sender, header, archive);
}

void ClSyncServer::journalSent(const SyncBlockHeader &header, QByteArrayView archive)
{
    // The own role number stands as the sender, which lets a replay tell own records from those of
    // a peer.
    journal_.append(secret_, role(), header, archive);
}

void ClSyncServer::journalAnswered(qint64 peer, const SyncBlockHeader &answer)
{
    if (!journal_.isActive())
        return;
    // An answer has no record, so its archive is empty; replayReceiveJournal() recognises it by
    // its command and not by its content.
    journal_.append(secret_, peer, answer, {});
    // Nobody waits for these entries, so they get a delayed flush of their own, and answers
    // arriving before it runs share it.
    if (answeredFlushPending_)
        return;
    answeredFlushPending_ = true;
    QTimer::singleShot(kGroupFlushMs, this, [this] {
        answeredFlushPending_ = false;
        makeReceivedDurable();
    });
}

bool ClSyncServer::makeReceivedDurable()
{
    QString error;
    // The caller must hold back whatever depends on the journal when this returns false: a peer
    // that got an answer would not send the record again.
    if (journal_.flush(&error))
        return true;
    protocolError("Sync: Empfangsjournal %@: %@", journal_.path(), error);
    showOnce(fmt("Empfangene Datensätze können nicht gesichert werden (%@: %@). Sie werden erst bestätigt, wenn das "
                 "wieder möglich ist.",
                 journal_.path(), error),
             true);
    return false;
}

void ClSyncServer::answerWhenDurable(SyncConnection *connection)
{
    awaitingFlush_.insert(connection);
    // The first connection starts the timer and later ones only join the set, so a burst of
    // records is handled as one group.
    if (flushPending_)
        return;
    flushPending_ = true;
    QTimer::singleShot(kGroupFlushMs, this, [this] {
        flushPending_ = false;
        // The set is emptied before the answers are released, so a connection that registers again
        // meanwhile waits for the next round instead of being lost.
        const QSet<SyncConnection *> waiting = std::exchange(awaitingFlush_, {});
        // The loop goes over the open connections and not over the set, so a pointer to one that
        // has closed is not followed.
        for (SyncConnection *c : std::vector<SyncConnection *>(connections_))
            if (waiting.contains(c))
                c->releaseAnswers();
    });
}

qint64 ClSyncServer::replayReceiveJournal()
{
    if (!journal_.isActive() || !QFileInfo::exists(journal_.path()))
        return 0;
    bool whole = false;
    const std::vector<ReceiveJournal::Entry> entries =
        ReceiveJournal::read(journal_.path(), hasSecret() ? secret_ : QByteArray(), &whole);
    // No entry and not whole means the file could not be read, for example with another secret.
    // journalKept_ then keeps later saves from removing it. A journal that breaks off after some
    // entries is still used as far as it goes.
    if (entries.empty() && !whole) {
        journalKept_ = true;
        protocolError("Sync: Empfangsjournal %@ nicht lesbar; es bleibt liegen", journal_.path());
        showOnce(fmt("Die zuletzt empfangenen Datensätze (%@) können nicht gelesen werden. Die Datei bleibt erhalten.",
                     journal_.path()),
                 true);
        return 0;
    }
    qint64 applied = 0;
    replaying_ = true;
    for (const ReceiveJournal::Entry &e : entries) {
        if (isAnswerBef(e.header.bef)) {
            // A peer's answer to a send: it settles the send again.
            if (dispatcher_)
                dispatcher_->replayRecord(*this, e.sender, e.header, Dict());
            continue;
        }
        // A record that cannot be decoded is skipped and the replay goes on with the next.
        const std::optional<Value> record = decodeArchive(e.archive);
        if (!record || record->toDict().isNull() || !dispatcher_)
            continue;
        if (dispatcher_->replayRecord(*this, e.sender, e.header, record->toDict()) == SyncApplied)
            ++applied;
    }
    replaying_ = false;
    // All entries count here, also answers and skipped ones: with 5 entries of which 3 were
    // applied, the method returns 3 but adds 5. The sum tells whether anything came in since a
    // save began, not how many records changed.
    replayed_ += qint64(entries.size());
    // A single station marks nothing, nor does a server that knows no
    // client yet: the journal stays for a start that knows them.
    awaitsStations_ = !entries.empty() && (role() <= 0 || (role() == 1 && !hasClientPartner(preferences())));
    protocolInfo("Sync: %ld von %ld empfangenen Datensätzen aus dem Journal übernommen%@", applied,
                 qint64(entries.size()), whole ? QString() : QStringLiteral(" (Rest unvollständig)"));
    return applied;
}

// A save reads this before it starts and hands the value back to receivedSaved(); 0 means there is
// nothing to clear.
qint64 ClSyncServer::receivedSinceSave() const { return journal_.appended() + replayed_; }

QString ClSyncServer::receivedJournalFolded(const QString &folder, qint64 count) const
{
    // The same conditions as in receivedSaved(); the two must stay in step, or a save would name a
    // journal that is then not removed, or the reverse.
    if (count == 0 || count != receivedSinceSave() || journalKept_ || awaitsStations_)
        return {};
    const QFileInfo path(journal_.path());
    // Only a save into the folder that holds the journal covers it; a copy written elsewhere gets
    // an empty name.
    if (QDir(folder).absolutePath() != path.absolutePath())
        return {};
    return path.fileName();
}

void ClSyncServer::receivedSaved(qint64 count)
{
    // Records that came in while the save ran are not in it: the journal
    // stays whole (applying a record twice only replaces it by itself).
    if (count == 0 || count != receivedSinceSave() || journalKept_ || awaitsStations_)
        return;
    if (!journal_.remove())
        protocolError("Sync: Empfangsjournal %@ kann nicht entfernt werden", journal_.path());
    replayed_ = 0;
}

void ClSyncServer::startConnection()
{
    const qint64 r = role();
    if (r <= 0)
        return;
    // On the server, a missing secret means it could not be stored, and loadSecret() has already
    // said so; only a client still needs a message here.
    if (!hasSecret()) {
        if (r >= 2)
            showOnce(QStringLiteral("Für den Netzwerkabgleich fehlt der Kopplungscode des Servers. Bitte geben Sie "
                                    "ihn im Menü „Netzwerk“ unter „Kopplungscode eingeben …“ ein."),
                     true);
        return;
    }
    if (r == 1)
        startServer();
    else
        startClient();
}

void ClSyncServer::startServer()
{
    // The listener is kept after stopConnection(), so a second start only listens again and does
    // not connect the signal twice.
    if (server_ && server_->isListening())
        return;
    protocolLog("Start SyncServer Port:%ld", qint64(port_));
    if (!server_) {
        server_ = new SyncListener(this);
        // Connections the server cannot take at once wait in the system's
        // queue, in their order, rather than being dropped.
        server_->setListenBacklogSize(kListenBacklog);
        connect(server_, &QTcpServer::newConnection, this, &ClSyncServer::acceptPending);
    }
    // A fixed address to listen on ("ServerListenIP"), else every IPv4 address.
    QHostAddress address = listenAddress_;
    const QString fixed = dicString(preferences(), QStringLiteral("ServerListenIP")).trimmed();
    // setAddress() parses in the condition itself. An entry that cannot be parsed stops the start
    // instead of opening the port on every address.
    if (!fixed.isEmpty() && !address.setAddress(fixed)) {
        showOnce(fmt("Die Adresse „%@“ für den Sync-Server ist keine IPv4-Adresse.", fixed), true);
        return;
    }
    // After a failure the listener exists but does not listen, so the next startConnection() tries
    // again.
    if (!server_->listen(address, quint16(port_))) {
        protocolLog("QServer start error");
        protocolError("SyncServer didStopWithError %@", server_->errorString());
        showOnce(fmt("Der Sync-Server kann Port %ld nicht öffnen (%@). Es wird nicht synchronisiert.", qint64(port_),
                     server_->errorString()),
                 true);
        return;
    }
    protocolLog("SyncServer started Port: %ld", qint64(server_->serverPort()));
}

void ClSyncServer::peerProven(const SyncConnection &connection)
{
    const QString host = connection.peerHost();
    if (!host.isEmpty())
        knownHosts_.insert(host);
    serveLineSoon(); // its place is free
    // A journal whose records waited for the stations they go to is taken
    // in again once a client is known: its records are marked for it.
    if (awaitsStations_ && role() == 1)
        QTimer::singleShot(0, this, &ClSyncServer::replayForKnownStations);
}

void ClSyncServer::replayForKnownStations()
{
    // Several peers may have queued this call; the first replay that finds a known client clears
    // the flag, and the rest return here.
    if (!awaitsStations_)
        return;
    // Not under a dialog or inside a routine that spins the loop.
    if (syncPaused() || g.busy) {
        QTimer::singleShot(250, this, &ClSyncServer::replayForKnownStations);
        return;
    }
    // If no client is known even now, the replay sets the flag again and the next proven peer
    // brings another attempt.
    replayReceiveJournal();
}

void ClSyncServer::startClient()
{
    // A client holds one connection at a time, so calling this repeatedly is harmless.
    if (!connections_.empty())
        return;
    const Dict &p = preferences();
    const qint64 port = dicLong(p, QStringLiteral("TcpPort"));
    // The preference counts from 1 to 65535, else the port given at construction, else the
    // default: a preference of 70000 with port_ at 0 ends at the default.
    const quint16 target = quint16(port > 0 && port < 65536 ? port : port_ ? port_ : kDefaultSyncPort);
    QString host;
    const bool fixed = dicLong(p, QStringLiteral("ConnectionTyp")) == 1;
    if (fixed) {
        host = dicString(p, QStringLiteral("ServerIP")).trimmed();
        // The shortest dotted IPv4 address, four digits and three dots, has 7 characters; anything
        // shorter is treated as not entered.
        if (host.size() < 7) {
            showOnce(QStringLiteral("Die IP-Adresse/Domain des Servers ist nicht eingetragen"), false);
            return;
        }
    } else {
        // ClBonjour writes this entry when a server's announcement is proven. Until then it may be
        // empty, and the attempt ends below without a message.
        host = dicString(p, QStringLiteral("BonjourServerIP")).trimmed();
    }
    protocolLog("Try to connect Server with %@:%@ Port:%ld",
                fixed ? QStringLiteral("IP/Domain") : QStringLiteral("Automatic-IP"), host, qint64(target));
    if (host.isEmpty())
        return;
    serverTarget_ = host + u':' + QString::number(target);
    auto *socket = new QTcpSocket;
    SyncConnection *c = addConnection(false, socket);
    // The signal is connected before the connection is attempted, so its report cannot be missed.
    connect(socket, &QTcpSocket::connected, c, &SyncConnection::open);
    socket->connectToHost(host, target, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void ClSyncServer::stopConnection()
{
    // The role is read at this moment, so the listener is closed only while the preference still
    // says 1; stop before changing the role. It closes ahead of the connections, so that no new
    // ones come in while they go.
    if (role() == 1) {
        protocolLog("Stop SyncServer");
        if (server_ && server_->isListening()) {
            server_->close();
            protocolLog("SyncServer did stop");
        }
    } else {
        protocolLog("Stop SyncClient");
    }
    closeLine();
    for (SyncConnection *c : std::vector<SyncConnection *>(connections_))
        c->close();
}

void ClSyncServer::timer()
{
    const quint64 now = msTimer();
    for (SyncConnection *c : std::vector<SyncConnection *>(connections_)) {
        if (c->statusOk())
            continue;
        // On the server a peer that has sent nothing gets the idle limit; one that has begun to
        // talk gets the handshake limit, as does the client's own connection.
        const bool server = c->side() == SyncConnection::Side::Server;
        const bool idle = server && !c->heardFrom();
        const qint64 limit = idle ? kIdleSeconds : kHandshakeSeconds;
        if (now - c->openedMs() <= quint64(limit) * 1000)
            continue;
        // The server collects these cases in a log that is flushed below, while a client has a
        // single connection and reports it directly.
        if (server)
            deadlineLog_.note(c->peerHost(), c->peerAddress(),
                              idle ? DeadlineLog::Reason::Idle : DeadlineLog::Reason::NoLogin, int(limit), now);
        else
            protocolInfo("SyncClient: die Anmeldung beim Server %@ ist nicht in %ld s zustande gekommen; die "
                         "Verbindung wird getrennt",
                         serverTarget_, limit);
        c->closeWithError(QStringLiteral("keine Anmeldung in der Frist"));
    }
    deadlineLog_.flush(now);
    SyncConnection::flushJunkLog();
    logRefusals();
    if (!line_.empty())
        serveLine();
}

qsizetype ClSyncServer::openConnectionCount() const { return qsizetype(connections_.size()); }

// Counts connections that are open and logged in; openConnectionCount() also includes those still
// in the handshake.
qint64 ClSyncServer::connectedCount() const
{
    return std::count_if(connections_.begin(), connections_.end(),
                         [](const SyncConnection *c) { return c->isOpen() && c->statusOk(); });
}

qint64 ClSyncServer::sendSyncAll()
{
    syncPassBlocks = 0;
    syncPassBytes = 0;
    syncPassAsked = 0;
    const qint64 connected = role() == 0 ? 0 : connectedCount();
    if (connected == 0)
        return 0;
    // The chunk grows with the number of receivers: 50 with 3 connections gives 150. A setting of
    // 0 counts as 1, so a pass can always move something.
    passChunk_ = std::max<qint64>(g.syncChunk, 1) * connected;
    // Both caches hold for one pass only and are emptied before the stores are asked.
    passLastSync_.clear();
    passPartners_.clear();
    // This station's own records go out only once the journal holds them.
    holdOutput_ = journal_.isActive();
    const qint64 sent = sendAllStores(*this);
    // One flush covers the whole pass, and the connections release their held blocks only after it
    // succeeded.
    if (holdOutput_) {
        holdOutput_ = false;
        const bool durable = makeReceivedDurable();
        for (SyncConnection *c : std::vector<SyncConnection *>(connections_)) {
            // Blocks of records that are not safe here may not reach a
            // peer: the connection goes, the sends are repeated later.
            if (!durable)
                c->close();
            else
                c->releaseOutput();
        }
    }
    // A pass that sent something is followed 10 ms later, not only at the
    // main timer's next tick: a big pass goes out at the speed the
    // connections take it.
    if (sent > 0 && !passAgainPending_) {
        // At most one follow-up is scheduled at a time. A pass that sends nothing schedules none,
        // which ends the chain.
        passAgainPending_ = true;
        QTimer::singleShot(kNextPassMs, this, [this] {
            passAgainPending_ = false;
            // Not inside a routine that spins the loop itself, nor while the sync is held.
            if (g.busy || syncPaused()) {
                QTimer::singleShot(kNextPassMs * 10, this, [this] {
                    if (runPass)
                        runPass();
                });
                return;
            }
            if (runPass)
                runPass();
        });
    }
    return sent;
}

// The first request in a pass fixes the value for that client. If it reads 1000 and the sends move
// it to 1050, stores asked later in the pass still compare with 1000 and do not skip records in
// between.
Seconds1904 ClSyncServer::lastSyncAtPassStart(qint64 clientNo, const std::function<Seconds1904()> &current)
{
    const auto it = passLastSync_.constFind(clientNo);
    if (it != passLastSync_.constEnd())
        return *it;
    const Seconds1904 last = current();
    passLastSync_.insert(clientNo, last);
    return last;
}

Dict ClSyncServer::passPartner(qint64 clientNo)
{
    auto it = passPartners_.find(clientNo);
    // Whatever syncPartner() returned is kept for the rest of the pass, so a large store does not
    // search the partners again for every record.
    if (it == passPartners_.end())
        it = passPartners_.insert(clientNo, syncPartner(preferences(), clientNo));
    return *it;
}

bool ClSyncServer::isListening() const { return server_ && server_->isListening(); }

quint16 ClSyncServer::listeningPort() const { return isListening() ? server_->serverPort() : 0; }

SyncConnection *ClSyncServer::addConnection(bool serverSide, QTcpSocket *socket)
{
    // The secret is loaded first, so the keys are in place before the connection exists.
    loadSecret();
    auto *c =
        new SyncConnection(*this, serverSide ? SyncConnection::Side::Server : SyncConnection::Side::Client, socket);
    connections_.push_back(c);
    QTimer::singleShot(0, this, [] { redrawConnectionListbox(); });
    return c;
}

void ClSyncServer::connectionClosed(SyncConnection *connection)
{
    const auto at = std::find(connections_.begin(), connections_.end(), connection);
    // A connection reported closed a second time is no longer in the list and is ignored, so it is
    // not scheduled for deletion twice.
    if (at == connections_.end())
        return;
    connections_.erase(at);
    awaitingFlush_.remove(connection);
    // The report may come from the connection's own code, so it is deleted later from the event
    // loop; pointers in a copied list also stay valid until then.
    connection->deleteLater();
    // A place has become free for a connection waiting in the line.
    if (!line_.empty())
        serveLineSoon();
    QTimer::singleShot(0, this, [] { redrawConnectionListbox(); });
}

} // namespace orv
