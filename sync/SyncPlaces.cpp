// The server's places for connections whose peer has not proven itself
// yet, and the line of those waiting for one (ClSyncServer.h).
#include "sync/ClSyncServer.h"

#include "core/log/Protocol.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "sync/SyncConnection.h"

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace orv {

namespace {
bool unproven(const SyncConnection *c) { return !c->statusOk() && c->side() == SyncConnection::Side::Server; }
} // namespace

void ClSyncServer::acceptPending()
{
    if (!server_)
        return;
    while (qsizetype(line_.size()) < limits_.inLine) {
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
        const QString host = socket->peerAddress().toString();
        if (!knownHosts_.contains(host)) {
            const auto fromHost =
                std::count_if(line_.begin(), line_.end(), [&](const InLine &w) { return w.host == host; });
            if (fromHost >= limits_.inLinePerStranger) {
                refuse(socket, host);
                continue;
            }
        }
        // Nothing is read for it before it has a place.
        socket->setReadBufferSize(SyncConnection::kUnprovenInputMax);
        line_.push_back({socket, host, msTimer()});
    }
    // A full line: the rest waits in the listening socket's queue.
    if (!acceptPaused_) {
        acceptPaused_ = true;
        server_->pauseAccepting();
    }
    serveLine();
}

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

void ClSyncServer::admit(QTcpSocket *socket)
{
    SyncConnection *c = addConnection(true, socket);
    protocolLog("SyncServer start connection %@", c->peerAddress());
    c->open();
}

void ClSyncServer::serveLine()
{
    lineServePending_ = false;
    const quint64 now = msTimer();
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
        it = line_.erase(it);
        admit(socket);
    }
    if (acceptPaused_ && server_ && qsizetype(line_.size()) < limits_.inLine) {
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
    if (!lineTimer_) {
        lineTimer_ = new QTimer(this);
        lineTimer_->setSingleShot(true);
        connect(lineTimer_, &QTimer::timeout, this, &ClSyncServer::serveLine);
    }
    lineTimer_->start(int(std::clamp<qint64>(qint64(next) - qint64(now), 5, limits_.answerMs)));
}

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
    if (acceptPaused_ && server_)
        server_->resumeAccepting();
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
    ++refused_[host];
    logRefusals();
}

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
        if (hosts.size() < 5)
            hosts << fmt("%@ (%ld)", it.key(), it.value());
    }
    protocolError("SyncServer: %ld weitere unangemeldete Verbindungen in %ld s abgewiesen: %@", total,
                  qint64((now - refusedSinceMs_) / 1000), hosts.join(QStringLiteral(", ")));
    refused_.clear();
    refusedSinceMs_ = now;
}

} // namespace orv
