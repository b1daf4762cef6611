// The server's places for connections whose peer has not proven itself
// yet, and the line of those waiting for one (ClSyncServer.h).
#include "sync/ClSyncServer.h"

#include "core/log/Protocol.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "sync/SyncBlock.h"
#include "sync/SyncConnection.h"
#include "sync/SyncCrypto.h"

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace orv {

namespace {
// Tells which connections use up a place: those on the server side whose status is not accepted
// yet. Vouched ones are left out, as admitVouched holds them to a limit of their own; so
// takePlaceFor neither counts them nor pushes them out.
bool unproven(const SyncConnection *c)
{
    return !c->statusOk() && c->side() == SyncConnection::Side::Server && !c->vouched();
}
} // namespace

void ClSyncServer::acceptPending()
{
    if (!server_)
        return;
    while (lineHasRoom()) {
        // A full line still passes the loop's condition when one of its entries can give way. That
        // entry is dropped only once a newcomer is really there, so nobody loses a place in line
        // for nothing.
        if (qsizetype(line_.size()) >= limits_.inLine) {
            // Accepting goes on: the next newcomer takes a place in line.
            if (!server_->hasPendingConnections()) {
                serveLine();
                return;
            }
            makeRoomInLine();
        }
        QTcpSocket *socket = server_->nextPendingConnection();
        if (!socket) {
            serveLine();
            return;
        }
        // A peer that reset its connection while it waited in the system's
        // queue has no address any more: it is gone, not refused.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->peerAddress().isNull()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Nothing is read for it before it has a place, but its first
        // bytes are looked at: a station's hello takes it past the line.
        const QString host = socket->peerAddress().toString();
        const Hello hello = readHello(socket);
        if (hello == Hello::Valid && admitVouched(socket))
            continue;
        // The limit per address holds only for hosts not in knownHosts_, and it counts entries in
        // line, not places held. With a limit of 2, a third socket from the same unknown address
        // is refused.
        if (!knownHosts_.contains(host)) {
            const auto fromHost =
                std::count_if(line_.begin(), line_.end(), [&](const InLine &w) { return w.host == host; });
            if (fromHost >= limits_.inLinePerStranger) {
                refuse(socket, host);
                continue;
            }
        }
        line_.push_back({socket, host, msTimer(), hello == Hello::None});
        if (hello == Hello::NotYet)
            watchForHello(socket);
    }
    // A full line: the rest waits in the listening socket's queue.
    if (!acceptPaused_) {
        acceptPaused_ = true;
        server_->pauseAccepting();
    }
    serveLine();
}

// Decides whether `host` may have a place now, and closes another holder for it if need be. Known
// and unknown hosts are counted apart, so strangers cannot use up the places of known stations. A
// holder goes only after answerMs; until then the newcomer has to wait.
ClSyncServer::PlaceResult ClSyncServer::takePlaceFor(const QString &host)
{
    const bool known = knownHosts_.contains(host);
    const quint64 now = msTimer();
    qsizetype ofKind = 0, fromHost = 0;
    // Of the holders that had their time to answer, the longest waiting.
    SyncConnection *oldestOfHost = nullptr, *oldestOfKind = nullptr;
    const auto older = [](const SyncConnection *c, const SyncConnection *than) {
        return !than || c->openedMs() < than->openedMs();
    };
    for (SyncConnection *c : connections_) {
        if (!unproven(c))
            continue;
        const QString h = c->peerHost();
        if (knownHosts_.contains(h) != known)
            continue;
        ++ofKind;
        const bool hadItsTime = now - c->openedMs() >= quint64(limits_.answerMs);
        if (hadItsTime && older(c, oldestOfKind))
            oldestOfKind = c;
        if (h == host) {
            ++fromHost;
            if (hadItsTime && older(c, oldestOfHost))
                oldestOfHost = c;
        }
    }
    // A stranger at its address's limit can only replace a holder of the same address, even when
    // other places are free. With perStranger 2 and two held, the older one goes if it has had its
    // time. One leaves for one that comes, so the limit of the kind is not asked.
    if (!known && fromHost >= limits_.perStranger) {
        if (!oldestOfHost)
            return PlaceResult::AddressFull;
        pushOut(oldestOfHost);
        return PlaceResult::Place;
    }
    if (ofKind >= (known ? limits_.known : limits_.strangers)) {
        if (!oldestOfKind)
            return PlaceResult::KindFull;
        pushOut(oldestOfKind);
    }
    return PlaceResult::Place;
}

// Judges the first bytes with peek, so they stay in the socket for the connection that takes it
// over. None is final, NotYet wants more bytes. Valid comes once per hello, because the nonce is
// noted here: the caller has to act on it at once and not ask again.
ClSyncServer::Hello ClSyncServer::readHello(QTcpSocket *socket)
{
    constexpr qsizetype kHelloSize = kSyncHeaderSize + kSealOverhead + kHelloNonceBytes;
    const QByteArray head = socket->peek(kHelloSize);
    // Compares only as many of the four bytes as have arrived: no bytes or two right ones end as
    // NotYet further down, a wrong first byte is None at once.
    const QByteArray start = encodeHeader(SyncBlockHeader{}).left(4);
    if (!start.startsWith(head.left(4)))
        return Hello::None;
    SyncBlockHeader h;
    if (head.size() >= kSyncHeaderSize) {
        h = decodeHeader(head);
        // The length must fit exactly, else the wait for kHelloSize bytes below could be for bytes
        // that never come.
        if (h.bef != BJ_CLIENT_HELLO || qsizetype(h.len) != kHelloSize - kSyncHeaderSize)
            return Hello::None;
    }
    if (head.size() < kHelloSize)
        return Hello::NotYet;
    const QByteArrayView sealed = QByteArrayView(head).sliced(kSyncHeaderSize);
    const bool fresh = std::abs(headerTimeDiff(h.sendtime, toHeaderTime(now()))) <= kHelloSeconds;
    if (payloadChecksum(sealed) != h.checksum || !fresh)
        return Hello::None;
    const std::optional<QByteArray> nonce = openBlock(handshakeKey_, h, sealed);
    if (!nonce)
        return Hello::None;
    // A hello counts once: one seen on the wire and sent again gets nobody
    // past the line.
    const quint64 nowMs = msTimer();
    // Old nonces are dropped here so that the table does not grow with every hello. They are kept
    // for twice kHelloSeconds because the time check takes stamps on both sides of this clock.
    for (auto it = helloNonces_.begin(); it != helloNonces_.end();)
        it = nowMs - *it > quint64(2 * kHelloSeconds) * 1000 ? helloNonces_.erase(it) : std::next(it);
    if (helloNonces_.contains(*nonce))
        return Hello::None;
    helloNonces_.insert(*nonce, nowMs);
    return Hello::Valid;
}

void ClSyncServer::watchForHello(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { helloArrived(socket); });
}

void ClSyncServer::helloArrived(QTcpSocket *socket)
{
    const auto at = std::find_if(line_.begin(), line_.end(), [&](const InLine &w) { return w.socket == socket; });
    if (at == line_.end())
        return;
    const Hello hello = readHello(socket);
    if (hello == Hello::NotYet)
        return;
    // The verdict is final. A second look at a valid hello would find its own nonce and call it
    // None.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    if (hello == Hello::None) {
        // It keeps its turn for a place, but is now among the first to go when the line is full.
        at->noHello = true;
        return;
    }
    if (!admitVouched(socket))
        return; // it waits in line as before
    line_.erase(std::find_if(line_.begin(), line_.end(), [&](const InLine &w) { return w.socket == socket; }));
    serveLineSoon();
}

// Opens a connection past the line for a socket whose hello was valid. On false the socket is
// untouched and can wait in line; on true it belongs to the connection, and the caller must not
// keep it in line.
bool ClSyncServer::admitVouched(QTcpSocket *socket)
{
    const auto vouched = std::count_if(connections_.begin(), connections_.end(),
                                       [](const SyncConnection *c) { return c->vouched() && !c->statusOk(); });
    if (vouched >= kMaxVouched)
        return false;
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    SyncConnection *c = addConnection(true, socket);
    // Set before open(), so that the connection never counts as unproven while it is running.
    c->setVouched();
    protocolLog("SyncServer start connection %@ (Hello)", c->peerAddress());
    c->open();
    return true;
}

// Finds the entry nearest the front that may be dropped: without a hello, in line for kHelloMs, or
// with its peer gone. The end of the line means that all still have their time.
std::deque<ClSyncServer::InLine>::iterator ClSyncServer::givesWayInLine()
{
    const quint64 now = msTimer();
    return std::find_if(line_.begin(), line_.end(), [&](const InLine &w) {
        return w.noHello || now - w.sinceMs >= quint64(kHelloMs) ||
               w.socket->state() != QAbstractSocket::ConnectedState;
    });
}

bool ClSyncServer::lineHasRoom() { return qsizetype(line_.size()) < limits_.inLine || givesWayInLine() != line_.end(); }

bool ClSyncServer::makeRoomInLine()
{
    const auto at = givesWayInLine();
    if (at == line_.end())
        return false;
    QTcpSocket *socket = at->socket;
    const QString host = at->host;
    // A peer that left by itself is only cleaned up; it must not appear in the log as refused.
    const bool gone = socket->state() != QAbstractSocket::ConnectedState;
    line_.erase(at);
    if (gone) {
        socket->deleteLater();
        return true;
    }
    refuse(socket, host);
    return true;
}

void ClSyncServer::admit(QTcpSocket *socket)
{
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    SyncConnection *c = addConnection(true, socket);
    protocolLog("SyncServer start connection %@", c->peerAddress());
    c->open();
}

void ClSyncServer::serveLine()
{
    lineServePending_ = false;
    const quint64 now = msTimer();
    // What was full stays full for the rest of this pass, each kind and address for itself. If
    // stranger A's address is full, A's next entry is skipped, but stranger B and known stations
    // behind it are still asked.
    bool knownFull = false, strangersFull = false;
    QStringList fullHosts;
    for (auto it = line_.begin(); it != line_.end();) {
        QTcpSocket *socket = it->socket;
        const QString host = it->host;
        if (socket->state() != QAbstractSocket::ConnectedState) {
            it = line_.erase(it); // the peer gave up
            socket->deleteLater();
            continue;
        }
        if (now - it->sinceMs > quint64(kHandshakeSeconds) * 1000) {
            it = line_.erase(it); // it could no longer prove itself in time
            refuse(socket, host);
            continue;
        }
        const bool known = knownHosts_.contains(host);
        if (known ? knownFull : (strangersFull || fullHosts.contains(host))) {
            ++it;
            continue;
        }
        const PlaceResult place = takePlaceFor(host);
        if (place != PlaceResult::Place) {
            if (known)
                knownFull = true;
            else if (place == PlaceResult::KindFull)
                strangersFull = true;
            else
                fullHosts << host;
            ++it;
            continue;
        }
        // Out of the line before it is admitted, so that a socket is never both waiting and in a
        // connection.
        it = line_.erase(it);
        admit(socket);
    }
    if (acceptPaused_ && server_ && lineHasRoom()) {
        acceptPaused_ = false;
        server_->resumeAccepting();
        // What the server took before the pause has no signal of its own.
        QTimer::singleShot(0, this, &ClSyncServer::acceptPending);
    }
    if (line_.empty())
        return;
    // Again when the first holder of a place has had its time.
    quint64 next = now + quint64(limits_.answerMs);
    for (const SyncConnection *c : connections_)
        if (unproven(c))
            next = std::min(next, c->openedMs() + quint64(limits_.answerMs));
    // A paused accept goes on when the line's first has had its time for a hello.
    if (acceptPaused_)
        next = std::min(next, line_.front().sinceMs + quint64(kHelloMs));
    if (!lineTimer_) {
        lineTimer_ = new QTimer(this);
        lineTimer_->setSingleShot(true);
        connect(lineTimer_, &QTimer::timeout, this, &ClSyncServer::serveLine);
    }
    // The difference is taken signed, since a holder's time may be over already. With answerMs
    // 2000, a holder opened 500 ms ago gives 1500 ms; one opened 3000 ms ago gives -1000, raised
    // to 5 ms.
    lineTimer_->start(int(std::clamp<qint64>(qint64(next) - qint64(now), 5, limits_.answerMs)));
}

// Gathers several calls into one pass at the next turn of the event loop, outside the signal that
// caused it. If serveLine runs earlier, it clears the flag and the queued call does nothing.
void ClSyncServer::serveLineSoon()
{
    if (line_.empty() || lineServePending_)
        return;
    lineServePending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (lineServePending_)
            serveLine();
    });
}

void ClSyncServer::closeLine()
{
    for (const InLine &w : line_) {
        w.socket->abort();
        w.socket->deleteLater();
    }
    line_.clear();
    if (lineTimer_)
        lineTimer_->stop();
    // A closed server has nothing to resume (Qt would crash on it).
    if (acceptPaused_ && server_ && server_->isListening())
        server_->resumeAccepting();
    // Cleared even when nothing was resumed, else acceptPending would not pause the next time the
    // line is full.
    acceptPaused_ = false;
}

void ClSyncServer::pushOut(SyncConnection *waiting)
{
    noteRefused(waiting->peerHost());
    waiting->close();
}

void ClSyncServer::refuse(QTcpSocket *socket, const QString &host)
{
    noteRefused(host);
    socket->abort();
    socket->deleteLater();
}

void ClSyncServer::noteRefused(const QString &host)
{
    if (!refusalRun_) {
        // The first of a run of refusals is told at once, the rest counted.
        protocolError("SyncServer: zu viele unangemeldete Verbindungen, %@ abgewiesen", host);
        refusalRun_ = true;
        refusedSinceMs_ = msTimer();
        return;
    }
    // The first refusal of a run is not in these counts, as it was logged by name; hence the later
    // line speaks of further ones.
    ++refused_[host];
    logRefusals();
}

// Writes at most one line per interval. If the interval were 60 s, a refusal at 0 s is told at
// once and 40 more are summed up by the first call after 60 s. An interval without refusals ends
// the run, so that the next one is told at once again.
void ClSyncServer::logRefusals()
{
    const quint64 now = msTimer();
    if (!refusalRun_ || now - refusedSinceMs_ < quint64(kRefusalLogSeconds) * 1000)
        return;
    if (refused_.isEmpty()) {
        refusalRun_ = false; // a quiet interval ends the run
        return;
    }
    qint64 total = 0;
    QStringList hosts;
    for (auto it = refused_.cbegin(); it != refused_.cend(); ++it) {
        total += it.value();
        // Names at most five hosts to keep the line short; the total still covers all of them.
        if (hosts.size() < 5)
            hosts << fmt("%@ (%ld)", it.key(), it.value());
    }
    protocolError("SyncServer: %ld weitere unangemeldete Verbindungen in %ld s abgewiesen: %@", total,
                  qint64((now - refusedSinceMs_) / 1000), hosts.join(QStringLiteral(", ")));
    refused_.clear();
    refusedSinceMs_ = now;
}

} // namespace orv
