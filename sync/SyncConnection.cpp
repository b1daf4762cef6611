#include "sync/SyncConnection.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "sync/ChangedRecords.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncDispatcher.h"
#include "sync/SyncReceive.h"
#include "sync/SyncStatus.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace orv {

namespace {

// Bytes handed to the socket beyond which the output counts as full.
constexpr qint64 kWriteWindow = 1 << 20;
// Junk bytes (before a start sequence) of all connections: the first ones
// of every minute are logged one by one, the rest of the minute as one line
// with their count, so that a flood leaves its trace at any time of a run
// and the protocol stays small under it.
struct JunkLog {
    bool running = false;
    quint64 sinceMs = 0;
    int lines = 0;
    qint64 unlogged = 0;
};
JunkLog &junkLog()
{
    static JunkLog log;
    return log;
}

void logJunk(QByteArrayView junk)
{
    JunkLog &j = junkLog();
    SyncConnection::flushJunkLog();
    if (!j.running) {
        j.running = true;
        j.sinceMs = msTimer();
    }
    for (qsizetype i = 0; i < junk.size(); ++i) {
        if (j.lines >= SyncConnection::kJunkLinesPerMinute) {
            j.unlogged += junk.size() - i;
            return;
        }
        protocolError("x(%X) != STARTFL1(AB)", qint64(quint8(junk[i])));
        ++j.lines;
    }
}

// Never destroyed: a station kept to the program's end closes its
// connections after the statics are gone.
std::vector<SyncConnection *> &liveConnections()
{
    static auto *all = new std::vector<SyncConnection *>;
    return *all;
}

void resumeAll()
{
    for (SyncConnection *c : liveConnections())
        QMetaObject::invokeMethod(c, &SyncConnection::resume, Qt::QueuedConnection);
}

const QByteArray kEmptyAnswer(4, '\0');

QString timeText(quint32 headerTime, Seconds1904 near)
{
    return dateOfSeconds(fromHeaderTime(headerTime, near)).toDateTime().toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
}

} // namespace

SyncConnection::SyncConnection(ClSyncServer &station, Side side, QTcpSocket *socket)
    : QObject(&station), station_(station), side_(side), socket_(socket),
      stage_(side == Side::Server ? Stage::AwaitClientStatus : Stage::AwaitServerStatus)
{
    liveConnections().push_back(this);
    setSyncResumeHandler(&resumeAll);
    openedMs_ = msTimer(); // a connection under way counts from here
    if (side_ == Side::Client)
        clientNo_ = 1; // the peer is the server
    if (socket) {
        socket->setParent(this);
        socket->setReadBufferSize(std::min(kSyncReadMax, inputLimit()));
        notePeer();
        connectSocket();
    }
}

SyncConnection::~SyncConnection()
{
    auto &all = liveConnections();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void SyncConnection::connectSocket()
{
    connect(socket_, &QTcpSocket::readyRead, this, &SyncConnection::processInput);
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
        if (!hasSpaceAvailable_)
            protocolLog("Stream to Client %ld has Space available", clientNo_);
        hasSpaceAvailable_ = true;
        processOutput();
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { socketGone(QString()); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // the end of the stream comes as `disconnected`
        protocolError("Client %ld %@ %@", clientNo_, QStringLiteral("input"), socket_->errorString());
        socketGone(socket_->errorString());
    });
    // A socket that waited for its place may hold bytes already: their
    // signal went out before anyone listened, and a full socket takes in
    // nothing more that would signal again.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SyncConnection::processInput, Qt::QueuedConnection);
}

void SyncConnection::notePeer()
{
    if (socket_ && peerHost_.isEmpty() && !socket_->peerAddress().isNull()) {
        peerHost_ = socket_->peerAddress().toString();
        peerPort_ = socket_->peerPort();
    }
}

QString SyncConnection::peerAddress() const
{
    return peerHost_.isEmpty() ? QString() : peerHost_ + u':' + QString::number(peerPort_);
}

QString SyncConnection::peerHost() const { return peerHost_; }

void SyncConnection::open()
{
    if (stage_ == Stage::Closed || isOpen_)
        return;
    isOpen_ = true;
    statusOk_ = false;
    openedMs_ = msTimer();
    notePeer(); // a client's connection has its peer from here
    syncCountsChanged = true;
    if (side_ == Side::Server) {
        ownChallenge_ = randomBytes(kSyncChallengeBytes);
        sendBlock(BJ_SERVER_STATUS, 0, 0, toHeaderTime(station_.now()), 0, makeStatusData(station_, ownChallenge_, {}),
                  QStringLiteral("Send Server Status"));
    } else {
        // At once, not after the server's status: a server that has more
        // connections than places sees by it that a station of the firm
        // waits, and lets it in before the others.
        sendBlock(BJ_CLIENT_HELLO, 0, 0, toHeaderTime(station_.now()), 0, randomBytes(kHelloNonceBytes),
                  QStringLiteral("Send Client Hello"));
    }
}

// --- Reading --------------------------------------------------------------

void SyncConnection::flushJunkLog()
{
    JunkLog &j = junkLog();
    const quint64 now = msTimer();
    if (!j.running || now - j.sinceMs < quint64(kJunkLogSeconds) * 1000)
        return;
    if (j.unlogged > 0)
        protocolError("Sync: %ld weitere Bytes ohne Blockanfang in %ld s übersprungen", j.unlogged,
                      qint64((now - j.sinceMs) / 1000));
    j = JunkLog{};
}

qsizetype SyncConnection::inputLimit() const
{
    // The server holds little for a peer it does not know yet; the client
    // may get the server's answer and its first records in one read.
    return side_ == Side::Server && stage_ != Stage::Accepted ? kUnprovenInputMax : kSyncBufferMax;
}

void SyncConnection::inputFull()
{
    if (inputLimit() < kSyncBufferMax) {
        protocolFault(fmt("mehr als %ld Bytes vor der Anmeldung", qint64(inputLimit())));
        return;
    }
    protocolError("bufferLength == SYNC_BUFFER_MAX");
    closeWithError(QStringLiteral("Eingangspuffer voll"));
}

// A pause holds the records, not the handshake: a peer that is still
// proving itself is answered also while a routine spins the loop (an
// import), so that neither side's deadline closes the connection.
bool SyncConnection::pausedHere() const { return syncPaused() && stage_ == Stage::Accepted; }

void SyncConnection::processInput()
{
    if (!socket_ || stage_ == Stage::Closed)
        return;
    if (pausedHere() || parsing_) {
        // What arrived waits in the socket; the peer has spoken all the same.
        heardFrom_ = heardFrom_ || socket_->bytesAvailable() > 0;
        pendingInput_ = true;
        return;
    }
    pendingInput_ = false;
    qsizetype budget = kHandledPerTurn;
    for (;;) {
        if (!takeFromSocket())
            return;
        const qsizetype before = inputBuffered();
        const bool whole = parseCommandsInBuffer(budget);
        if (!isOpen_ || !socket_ || pausedHere())
            return; // closed, or a receiver paused the sync: the rest waits
        budget -= before - inputBuffered();
        if (!whole || budget <= 0)
            break;
        if (socket_->bytesAvailable() == 0)
            return;
    }
    // This turn's share is handled; what the peer sent meanwhile is read
    // all the same, so that it can go on sending.
    if (takeFromSocket())
        handleRestSoon();
}

bool SyncConnection::takeFromSocket()
{
    while (isOpen_ && socket_ && socket_->bytesAvailable() > 0) {
        const qsizetype room = inputLimit() - inputBuffered();
        if (room <= 0) {
            // A peer that has not proved itself may make us hold no more; a
            // proven one waits in its socket until the station has worked
            // through what it holds.
            if (inputLimit() < kSyncBufferMax) {
                inputFull();
                return false;
            }
            return true;
        }
        const qint64 want = std::min<qint64>(room, socket_->bytesAvailable());
        if (input_.size() + want > inputLimit())
            compactInput();
        const qsizetype at = input_.size();
        input_.resize(at + want);
        const qint64 got = socket_->read(input_.data() + at, want);
        input_.resize(at + std::max<qint64>(got, 0));
        if (got <= 0)
            break;
        heardFrom_ = true;
    }
    return isOpen_;
}

void SyncConnection::handleRestSoon()
{
    if (restQueued_)
        return;
    restQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restQueued_ = false;
            processInput();
        },
        Qt::QueuedConnection);
}

void SyncConnection::compactInput()
{
    if (inputAt_ == 0)
        return;
    if (inputAt_ >= input_.size())
        input_.clear();
    else
        input_.remove(0, inputAt_);
    inputAt_ = 0;
}

void SyncConnection::handleEverything()
{
    if (!socket_) {
        parseCommandsInBuffer();
        return;
    }
    while (takeFromSocket() && socket_) {
        const qsizetype before = inputBuffered();
        parseCommandsInBuffer();
        if (!isOpen_ || pausedHere() || (inputBuffered() == before && socket_->bytesAvailable() == 0))
            return;
    }
}

void SyncConnection::receiveBytes(QByteArrayView bytes)
{
    if (stage_ == Stage::Closed)
        return;
    if (inputBuffered() + bytes.size() > inputLimit()) {
        inputFull();
        return;
    }
    heardFrom_ = heardFrom_ || !bytes.isEmpty();
    if (input_.size() + bytes.size() > inputLimit())
        compactInput();
    input_.append(bytes);
    if (pausedHere() || parsing_) {
        pendingInput_ = true;
        return;
    }
    parseCommandsInBuffer();
}

void SyncConnection::resume()
{
    if (pausedHere() || parsing_ || stage_ == Stage::Closed)
        return;
    if (pendingClose_) {
        // The peer went: everything it sent before is handled first.
        pendingInput_ = false;
        handleEverything();
        if (!pendingInput_)
            closeWithError(pendingCloseWhy_);
        return;
    }
    if (pendingInput_) {
        pendingInput_ = false;
        if (socket_)
            processInput();
        else
            parseCommandsInBuffer();
    }
}

void SyncConnection::socketGone(const QString &why)
{
    if (stage_ == Stage::Closed)
        return;
    if (pausedHere() || parsing_) {
        pendingClose_ = true;
        pendingCloseWhy_ = why;
        pendingInput_ = true;
        return;
    }
    handleEverything(); // what the peer sent before it went
    if (pausedHere()) {
        pendingClose_ = true; // a receiver paused the sync: the rest and the close after it
        pendingCloseWhy_ = why;
        return;
    }
    if (why.isEmpty())
        protocolLog("handleEvent: Client %ld EOF", clientNo_);
    closeWithError(why);
}

bool SyncConnection::parseCommandsInBuffer(qsizetype budget)
{
    parsing_ = true;
    const qsizetype start = inputAt_;
    bool whole = true;
    while (isOpen_ && inputAt_ < input_.size()) {
        if (inputAt_ - start >= budget) {
            whole = false;
            break;
        }
        const CutBlock cut = cutBlock(QByteArrayView(input_).sliced(inputAt_));
        if (cut.skipped > 0)
            logJunk(QByteArrayView(input_).sliced(inputAt_, cut.skipped));
        inputAt_ = std::min(inputAt_ + cut.consumed, input_.size());
        if (cut.kind == CutBlock::NeedMore)
            break;
        if (cut.kind == CutBlock::TooLong) {
            protocolFault(fmt("Block von %ld Bytes über der Grenze", qint64(cut.header.len)));
            break;
        }
        if (cut.kind == CutBlock::BadChecksum) {
            protocolError("checksum2(%lX) != checksum(%lX)", qint64(payloadChecksum(cut.payload)),
                          qint64(cut.header.checksum));
            continue;
        }
        if (!handleBlock(cut.header, cut.payload))
            break;
        if (pausedHere()) {
            pendingInput_ = true; // a receiver opened a dialog; the rest after it
            break;
        }
    }
    // What was handled goes once it is as much as what waits: the bytes
    // moved stay in proportion to the bytes handled.
    if (stage_ == Stage::Closed || inputAt_ >= input_.size() - inputAt_)
        compactInput();
    parsing_ = false;
    if (stage_ == Stage::Closed) {
        input_.clear();
        inputAt_ = 0;
    }
    if (!heldAnswers_.empty()) {
        // With a journal on the disk the answers of several reads wait for
        // one flush together; without one there is nothing to wait for.
        if (station_.hasReceiveJournal())
            station_.answerWhenDurable(this);
        else
            releaseAnswers();
    }
    return whole;
}

void SyncConnection::releaseAnswers()
{
    if (heldAnswers_.empty())
        return;
    std::vector<SyncBlockHeader> held;
    held.swap(heldAnswers_);
    if (!isOpen_)
        return; // the peer sends them again
    if (!station_.makeReceivedDurable()) {
        // Not answered: the peer sends the records again later.
        protocolError("Sync: %ld Antworten an Client %ld zurückgehalten", qint64(held.size()), clientNo_);
        return;
    }
    for (const SyncBlockHeader &h : held) {
        answer(h, h.bef, kEmptyAnswer, QStringLiteral("Bef|AKN"));
        if (!isOpen_)
            return;
    }
}

bool SyncConnection::handleBlock(const SyncBlockHeader &h, QByteArrayView sealed)
{
    if (protocolVerboseEnabled())
        protocolLog("<- receiveBlock Client=%ld Bef=%lX recId=%07lX st=%@ len=%ld %@", clientNo_, qint64(h.bef),
                    qint64(h.recId), timeText(h.sendtime, station_.now()), qint64(h.len), syncResultText(h.bef));
    if (!isStatusBef(h.bef)) {
        if (stage_ != Stage::Accepted) {
            protocolFault(fmt("Block vor der Anmeldung (bef=%lX)", qint64(h.bef)));
            return false;
        }
        return handleSessionBlock(h, sealed);
    }

    const bool expected =
        (side_ == Side::Server && stage_ == Stage::AwaitClientStatus && h.bef == BJ_CLIENT_HELLO && !helloSeen_) ||
        (side_ == Side::Server && stage_ == Stage::AwaitClientStatus && h.bef == BJ_CLIENT_STATUS) ||
        (side_ == Side::Client && stage_ == Stage::AwaitServerStatus && h.bef == BJ_SERVER_STATUS) ||
        (side_ == Side::Client && stage_ == Stage::AwaitServerAck && h.bef == BJ_CLIENT_STATUS + BJ_AKN);
    if (!expected) {
        protocolFault(fmt("Status außer der Reihe (bef=%lX)", qint64(h.bef)));
        return false;
    }
    const std::optional<QByteArray> plain = openBlock(station_.handshakeKey(), h, sealed);
    if (!plain && h.bef == BJ_CLIENT_HELLO) {
        // A client with another pairing code: it learns so from our status,
        // which it cannot open, before either side closes; its status would
        // fail here all the same.
        helloSeen_ = true;
        return true;
    }
    if (!plain) {
        // Another secret, or a forged block.
        if (side_ == Side::Client)
            station_.showOnce(fmt("Der Netzwerkabgleich mit dem Server %@ ist nicht möglich: der Kopplungscode "
                                  "stimmt nicht mit dem des Servers überein.",
                                  peerAddress()),
                              true);
        protocolFault(QStringLiteral("Status nicht authentisch"));
        return false;
    }
    if (h.bef == BJ_CLIENT_HELLO) {
        // It did its work in the line; the handshake proves the rest.
        helloSeen_ = true;
        return true;
    }
    const std::optional<PeerStatus> status = readStatus(*plain);
    if (!status || status->challenge.size() != kSyncChallengeBytes) {
        protocolFault(QStringLiteral("Status nicht lesbar"));
        return false;
    }
    const qint32 clockDiff = headerTimeDiff(h.sendtime, toHeaderTime(station_.now()));

    if (h.bef == BJ_SERVER_STATUS) {
        // Client: answer with the own challenge and proof; the server's
        // status is judged once the server has proven itself.
        peerChallenge_ = status->challenge;
        peerClockDiff_ = clockDiff;
        ownChallenge_ = randomBytes(kSyncChallengeBytes);
        stage_ = Stage::AwaitServerAck;
        answer(h, BJ_CLIENT_STATUS,
               makeStatusData(station_, ownChallenge_,
                              clientProof(station_, peerChallenge_, ownChallenge_, station_.role())),
               QStringLiteral("Send Client Status"));
        return isOpen_;
    }

    if (h.bef == BJ_CLIENT_STATUS) {
        // Server: the client's proof over our fresh challenge, then its status.
        if (!sameSecretBytes(status->proof,
                             clientProof(station_, ownChallenge_, status->challenge, status->clientNo))) {
            protocolFault(QStringLiteral("Nachweis des Clients falsch"));
            return false;
        }
        peerChallenge_ = status->challenge;
        setPeer(*status);
        // The client's clock is in its status; the block's send time only
        // echoes ours.
        const qint32 clientClockDiff =
            status->statusTime ? qint32(std::clamp<qint64>(status->statusTime - station_.now(), INT32_MIN, INT32_MAX))
                               : clockDiff;
        if (!checkRemote(station_, *this, *status, clientClockDiff)) {
            closeWithError(QStringLiteral("Client abgewiesen"));
            return false;
        }
        deriveSessionKeys();
        statusOk_ = true;
        acceptedAt_ = station_.now();
        stage_ = Stage::Accepted;
        if (socket_)
            socket_->setReadBufferSize(kProvenReadMax);
        ChangedRecords::peerAccepted();
        station_.peerProven(*this);
        answer(h, BJ_CLIENT_STATUS + BJ_AKN,
               makeStatusData(station_, status->challenge, serverProof(station_, ownChallenge_, peerChallenge_)),
               QStringLiteral("Send Server Status"));
        clientStatus(station_.preferences(), clientName_, clientNo_, 2);
        return isOpen_;
    }

    // Client, the server's answer: its proof over our challenge.
    if (!sameSecretBytes(status->proof, serverProof(station_, peerChallenge_, ownChallenge_))) {
        protocolFault(QStringLiteral("Nachweis des Servers falsch"));
        return false;
    }
    setPeer(*status);
    if (!checkRemote(station_, *this, *status, peerClockDiff_)) {
        closeWithError(QStringLiteral("Server abgewiesen"));
        return false;
    }
    deriveSessionKeys();
    statusOk_ = true;
    acceptedAt_ = station_.now();
    stage_ = Stage::Accepted;
    if (socket_)
        socket_->setReadBufferSize(kProvenReadMax);
    ChangedRecords::peerAccepted();
    clientStatus(station_.preferences(), clientName_, clientNo_, 2);
    return true;
}

bool SyncConnection::handleSessionBlock(const SyncBlockHeader &h, QByteArrayView sealed)
{
    const std::optional<quint64> counter = nonceCounter(sealed);
    const std::optional<QByteArray> plain =
        counter && *counter > receiveCounter_ ? openBlock(receiveKey_, h, sealed) : std::nullopt;
    if (!plain) {
        protocolFault(fmt("Block nicht authentisch (bef=%lX recId=%07lX)", qint64(h.bef), qint64(h.recId)));
        return false;
    }
    receiveCounter_ = *counter;
    if (h.bef == BJ_PING) {
        answer(h, BJ_PING + BJ_AKN, kEmptyAnswer, QStringLiteral("BJ_PING+BJ_AKN"));
        return isOpen_;
    }
    if (h.bef == BJ_PING + BJ_AKN)
        return true;

    g.lastSyncActivity = nowSeconds();
    syncCountsChanged = true;
    Dict data;
    if (!isAnswerBef(h.bef)) {
        QString error;
        const std::optional<Value> decoded = decodeArchive(*plain, &error);
        if (!decoded || decoded->toDict().isNull()) {
            protocolError("Datensatz nicht lesbar (bef=%lX recId=%07lX): %@", qint64(h.bef), qint64(h.recId), error);
            return true; // not applied, not answered: the sender tries again later
        }
        data = decoded->toDict();
    }
    SyncDispatcher *dispatcher = station_.dispatcher();
    int result = dispatcher ? dispatcher->receiveSyncAll(*this, h, data) : SyncNoAnswer;
    if (!isOpen_)
        return false;
    if (result < SyncApplied || result > SyncWrongFileId) {
        protocolError("parseCommandData Error bef=%lX ret=%d", qint64(h.bef), qint64(result));
        result = SyncNoAnswer;
    }
    if (isAnswerBef(h.bef)) {
        if (result != SyncNoAnswer)
            protocolError("parseCommandData Error bef=%lX ret=%d", qint64(h.bef), qint64(result));
        return true;
    }
    if (result == SyncApplied)
        station_.journalReceived(clientNo_, h, *plain);
    if (result != SyncNoAnswer) {
        SyncBlockHeader held = h;
        held.bef = h.bef + quint32(result);
        heldAnswers_.push_back(held);
    }
    return isOpen_;
}

void SyncConnection::setPeer(const PeerStatus &peer)
{
    clientName_ = peer.name;
    clientNo_ = peer.clientNo;
    syncId_ = peer.id;
}

void SyncConnection::deriveSessionKeys()
{
    // Server's challenge first on both sides.
    const QByteArray both = side_ == Side::Server ? ownChallenge_ + peerChallenge_ : peerChallenge_ + ownChallenge_;
    const QByteArray toClient = deriveSyncKey(station_.secret(), "server to client", both);
    const QByteArray toServer = deriveSyncKey(station_.secret(), "client to server", both);
    sendKey_ = side_ == Side::Server ? toClient : toServer;
    receiveKey_ = side_ == Side::Server ? toServer : toClient;
}

void SyncConnection::protocolFault(const QString &what)
{
    protocolError("Sync: Client %ld (%@): %@; die Verbindung wird getrennt", clientNo_, peerAddress(), what);
    closeWithError(what);
}

// --- Writing --------------------------------------------------------------

void SyncConnection::answer(const SyncBlockHeader &to, quint32 bef, const QByteArray &plain, const QString &description)
{
    const bool dataAnswer = !isStatusBef(bef) && !isPingBef(bef);
    sendBlock(bef, to.recId, to.changetime, to.sendtime, dataAnswer ? to.fileId : 0, plain, description);
}

int SyncConnection::sendBlock(quint32 bef, quint32 recId, quint32 changetime, quint32 sendtime, quint32 fileId,
                              const QByteArray &plain, const QString &description)
{
    if (!isOpen_)
        return -1;
    const bool status = isStatusBef(bef);
    if (!status && stage_ != Stage::Accepted)
        return -1;
    if (plain.size() > kSyncPayloadMax) {
        errList(fmt("Der Datensatz (%ld Bytes) ist größer als der Sync-Puffer (%d Bytes).",
                    qint64(plain.size() + kSyncHeaderSize + kSealOverhead), qint64(kSyncBlockMax)),
                MessageColor::Red);
        return -1;
    }
    const QByteArray &key = status ? station_.handshakeKey() : sendKey_;
    if (key.isEmpty())
        return -1;
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = recId;
    h.changetime = changetime;
    h.fileId = fileId;
    h.sendtime = sendtime;
    const QByteArray block =
        sealBlock(key, status ? randomBytes(kSealNonceBytes) : counterNonce(++sendCounter_), h, plain);
    station_.syncPassBytes += block.size() - kSyncHeaderSize;
    ++station_.syncPassBlocks;
    if (protocolVerboseEnabled())
        protocolLog("-> sendBlock%3ld/%ld Client=%ld bef=%lX recId=%07lX st=%@ len=%ld %@", station_.syncPassBlocks,
                    station_.syncPassBytes, clientNo_, qint64(bef), qint64(recId), timeText(sendtime, station_.now()),
                    qint64(block.size() - kSyncHeaderSize), description);
    return sendCommand(block);
}

int SyncConnection::sendCommand(const QByteArray &block)
{
    if (block.size() > kSyncBlockMax) {
        errList(fmt("Der Datensatz (%ld Bytes) ist größer als der Sync-Puffer (%d Bytes).", qint64(block.size()),
                    qint64(kSyncBlockMax)),
                MessageColor::Red);
        return -1;
    }
    if (output_.size() + block.size() > kSyncBufferMax) {
        protocolLog("[outputBuffer length](%ld) + commandLength(%ld) > SYNC_BUFFER_MAX(%d)", qint64(output_.size()),
                    qint64(block.size()), qint64(kSyncBufferMax));
        return -1;
    }
    output_.append(block);
    processOutput();
    return 0;
}

void SyncConnection::processOutput()
{
    if (!socket_ || !isOpen_ || station_.outputHeld())
        return;
    while (!output_.isEmpty()) {
        // The socket gets more once it has sent half of what it holds, and
        // then in one big piece: it hands the system one piece per turn of
        // the event loop, and pieces as small as the system took last time
        // would keep every later turn to that size.
        const qint64 queued = socket_->bytesToWrite();
        const qint64 room = kWriteWindow - queued;
        if (queued > kWriteWindow / 2) {
            hasSpaceAvailable_ = false;
            noSpaceMsec_ = qint64(msTimer());
            if (g.debug)
                protocolLog("processOutput: NoSpaceAvailable noSpaceMsec=%ld", noSpaceMsec_);
            return;
        }
        const qint64 written = socket_->write(output_.constData(), std::min<qint64>(room, output_.size()));
        if (written <= 0) {
            protocolLog("Client %ld write error %@", clientNo_, socket_->errorString());
            hasSpaceAvailable_ = false;
            closeWithError(socket_->errorString());
            return;
        }
        output_.remove(0, written);
    }
}

QByteArray SyncConnection::takeOutput()
{
    QByteArray out;
    out.swap(output_);
    return out;
}

// --- Closing --------------------------------------------------------------

void SyncConnection::close()
{
    protocolLog("Client %ld close", clientNo_);
    closeWithErrorNotify(QString(), false);
}

void SyncConnection::closeWithError(const QString &why) { closeWithErrorNotify(why, true); }

void SyncConnection::closeWithErrorNotify(const QString &why, bool notify)
{
    if (stage_ == Stage::Closed)
        return;
    if (notify && !why.isEmpty())
        protocolLog("Client %ld (%@) closed: %@", clientNo_, peerAddress(), why);
    const bool wasAccepted = statusOk_;
    stage_ = Stage::Closed;
    isOpen_ = false;
    statusOk_ = false;
    pendingInput_ = pendingClose_ = false;
    if (socket_) {
        disconnect(socket_, nullptr, this, nullptr);
        // A peer that never proved itself gets nothing more: under a flood
        // of connections a socket kept to send our status would hold its
        // place for seconds.
        if (socket_->bytesToWrite() > 0 && (wasAccepted || side_ == Side::Client)) {
            // What was handed to the socket still goes out; the socket then
            // ends itself, or goes with the station at the latest.
            QTcpSocket *s = socket_;
            s->setParent(&station_);
            connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(5000, s, &QObject::deleteLater);
            s->disconnectFromHost();
            socket_ = nullptr;
        } else {
            socket_->abort();
        }
    }
    if (wasAccepted)
        clientStatus(station_.preferences(), clientName_, clientNo_, 0);
    syncCountsChanged = true;
    station_.connectionClosed(this);
}

} // namespace orv
