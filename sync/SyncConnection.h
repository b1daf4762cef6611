#pragma once
// One TCP connection between two stations of the firm, on either side: the
// server makes one for every accepted socket, a client one for its
// connection to the server (ClSyncServer). It owns the socket and two
// buffers of at most 5,000,000 bytes, queues outgoing blocks, reads what a
// proven peer sends as it comes and handles it a share per turn of the
// event loop, cuts the input into blocks (cutBlock),
// opens their sealed payloads, runs the status handshake itself
// (SyncStatus.h), answers pings, and hands data blocks and answers of an
// accepted peer to the station's dispatcher, whose result it sends back as
// the answer.
//
// A peer that breaks the protocol (a block over the limit, a payload that
// fails authentication, a second status, a block out of turn) is closed;
// nothing it sent is applied. Without a socket (tests) the output stays in
// the output buffer (takeOutput).

#include "core/record/Value.h"
#include "core/time/TimeBase.h"
#include "sync/SyncBlock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QTcpSocket;

namespace orv {

class ClSyncServer;

class SyncConnection final : public QObject {
    Q_OBJECT
public:
    enum class Side { Server, Client }; // which side of the connection this station is

    // The connection takes the socket (nullptr: tests feed and read bytes).
    SyncConnection(ClSyncServer &station, Side side, QTcpSocket *socket);
    ~SyncConnection() override;

    // Opens the connection; the server side sends its status at once.
    void open();
    // Closes without sending anything more; the peer goes offline in
    // "ClientsArray" when it had been accepted.
    void close();
    void closeWithError(const QString &why);

    // Seals the plain payload and queues the block: 0 queued, -1 refused
    // (over the block limit, output buffer full, or not accepted yet for a
    // block other than a status).
    int sendBlock(quint32 bef, quint32 recId, quint32 changetime, quint32 sendtime, quint32 fileId,
                  const QByteArray &plain, const QString &description);
    // Queues a whole block: 0 queued, -1 refused.
    int sendCommand(const QByteArray &block);

    // Bytes from the peer: buffered and handled (later, while sync is paused).
    void receiveBytes(QByteArrayView bytes);
    // Handles what arrived while sync was paused.
    void resume();
    // The answers to the data blocks received so far go out, once the
    // records they confirm are safe on the disk (the receive journal).
    void releaseAnswers();
    // What a pass queued while the station held its output goes to the
    // socket.
    void releaseOutput() { processOutput(); }

    QByteArray takeOutput();

    ClSyncServer &station() const { return station_; }
    Side side() const { return side_; }
    bool isOpen() const { return isOpen_; }
    bool statusOk() const { return statusOk_; }
    bool hasSpaceAvailable() const { return hasSpaceAvailable_; }
    qint64 noSpaceMsec() const { return noSpaceMsec_; }
    const QString &clientName() const { return clientName_; }
    qint64 clientNo() const { return clientNo_; }
    qint64 syncId() const { return syncId_; }
    // The peer's address and port as the connection began: they stay
    // known after the peer went, for the lines that name it.
    QString peerAddress() const;
    // The peer's host address alone, as text (empty without a socket).
    QString peerHost() const;
    // Bytes read from the peer that wait to be handled.
    qsizetype inputBuffered() const { return input_.size() - inputAt_; }
    quint64 openedMs() const { return openedMs_; }
    // The peer has sent at least one byte on this connection.
    bool heardFrom() const { return heardFrom_; }
    // What a peer may have buffered here before it proved itself: its
    // status block is a few hundred bytes, so a stranger cannot make the
    // station hold megabytes for it.
    static constexpr qsizetype kUnprovenInputMax = 16 * 1024;
    // A proven peer's bytes are taken off its socket as they come, up to
    // this much per turn of the event loop, into the connection's input
    // (at most kSyncBufferMax), while each turn handles at most
    // kHandledPerTurn of them: the peer's sending is not held back while
    // the station works through a big batch, and the other connections and
    // timers get their turn in between.
    static constexpr qsizetype kProvenReadMax = 1000000;
    static constexpr qsizetype kHandledPerTurn = 16 * 1024;
    // Junk bytes logged one by one per minute, over all connections; the
    // rest of a minute goes into one line with its count (flushJunkLog,
    // from the station's timer, once the minute is over).
    static constexpr int kJunkLinesPerMinute = 20;
    static constexpr int kJunkLogSeconds = 60;
    static void flushJunkLog();
    // The peer showed the firm's secret before it had a place (a client's
    // hello): it holds none of the places of unproven peers.
    bool vouched() const { return vouched_; }
    void setVouched() { vouched_ = true; }
    // The station's clock when the peer was accepted on this connection: a
    // send from before it was made on an earlier connection, whose answer
    // can no longer come.
    Seconds1904 acceptedAt() const { return acceptedAt_; }

private:
    enum class Stage { AwaitServerStatus, AwaitServerAck, AwaitClientStatus, Accepted, Closed };

    void connectSocket();
    void notePeer();
    void socketGone(const QString &why);
    void setPeer(const struct PeerStatus &peer);
    void deriveSessionKeys();
    bool pausedHere() const;
    void processInput();
    // Takes what the socket holds into the input, as far as the connection
    // may hold it; false when that closed the connection.
    bool takeFromSocket();
    // What was read and not yet handled goes on in the next turn.
    void handleRestSoon();
    // The peer went: everything it sent is handled now.
    void handleEverything();
    // Lets go of the handled bytes at the input's front.
    void compactInput();
    // The most input this connection may hold now.
    qsizetype inputLimit() const;
    // More came than the connection may hold: it is closed.
    void inputFull();
    void processOutput();
    // Handles the whole blocks of the input, or about `budget` bytes of
    // them (at least one block); false when the budget left blocks behind.
    bool parseCommandsInBuffer(qsizetype budget = kSyncBufferMax);
    // Handles one whole block; false when the connection closed.
    bool handleBlock(const SyncBlockHeader &header, QByteArrayView sealed);
    bool handleSessionBlock(const SyncBlockHeader &header, QByteArrayView sealed);
    void answer(const SyncBlockHeader &to, quint32 bef, const QByteArray &plain, const QString &description);

    void protocolFault(const QString &what);
    void closeWithErrorNotify(const QString &why, bool notify);

    ClSyncServer &station_;
    Side side_;
    QPointer<QTcpSocket> socket_;
    Stage stage_;
    bool isOpen_ = false;
    bool statusOk_ = false;
    bool hasSpaceAvailable_ = true;
    bool pendingInput_ = false;
    bool pendingClose_ = false;
    bool parsing_ = false;
    bool heardFrom_ = false;
    bool helloSeen_ = false;
    bool vouched_ = false;
    bool restQueued_ = false;
    qint64 noSpaceMsec_ = 0;
    quint64 openedMs_ = 0;
    Seconds1904 acceptedAt_ = 0;
    QString pendingCloseWhy_;
    QString peerHost_;
    quint16 peerPort_ = 0;
    QByteArray input_, output_;
    qsizetype inputAt_ = 0; // input_ before this was handled
    std::vector<SyncBlockHeader> heldAnswers_; // the answer's code in `bef`

    QString clientName_;
    qint64 clientNo_ = 0;
    qint64 syncId_ = 0;

    // The handshake and the keys of this connection.
    QByteArray ownChallenge_, peerChallenge_;
    QByteArray sendKey_, receiveKey_;
    quint64 sendCounter_ = 0, receiveCounter_ = 0;
    qint32 peerClockDiff_ = 0; // the server's status time minus the client's clock at its arrival
};

} // namespace orv
