// Stations on loopback in one process: each with its own preferences,
// identity and secret; the event loop is pumped with a hard time limit.
#include "tests/sync/SyncTestStations.h"

#include "core/archive/Archive.h"
#include "core/log/MessageList.h"
#include "core/net/SyncPause.h"
#include "tests/support/FakeClock.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/sync/JunkFlood.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <thread>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kStationSecret = QByteArray(kSyncSecretBytes, '\x33');

class SyncStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageSink([this](const QString &text, MessageColor) { messages << text; });
        server.station.startConnection();
        ASSERT_TRUE(server.station.isListening());
        port = server.station.listeningPort();
    }
    void TearDown() override { setMessageSink({}); }
    bool connected(TestStation &a, qint64 n) { return a.station.connectedCount() == n; }
    // A client logs in once and leaves: its address is then a known one,
    // whose later connections the server lets into its line.
    void makeTheClientsAddressKnown()
    {
        {
            TestStation first{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
            first.aimAt(port);
            first.station.startConnection();
            ASSERT_TRUE(pumpUntil([&] { return connected(first, 1); }));
        }
        ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 0; }));
    }
    bool said(const QString &fragment) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(fragment); });
    }

    TestStation server{1, kStationSecret, QStringLiteral("chef@server"), 0x101};
    quint16 port = 0;
    QStringList messages;
};

} // namespace

TEST_F(SyncStationTest, ClientConnectsIsAcceptedAndBlocksFlowBothWays)
{
    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return connected(server, 1) && connected(client, 1); }));
    EXPECT_EQ(server.online(2), 2);
    EXPECT_EQ(client.online(1), 2);

    Dict rec = Dict::make();
    setDicStr(rec, QStringLiteral("Name"), QStringLiteral("Meier"));
    SyncConnection *toClient = server.station.connections().front();
    ASSERT_EQ(toClient->sendBlock(0x30200, 0x01000001, 5, 6, 7, encodeArchive(Value(rec)), QStringLiteral("Person")),
              0);
    ASSERT_TRUE(pumpUntil([&] { return !server.dispatcher.received.empty(); }));
    ASSERT_EQ(client.dispatcher.received.size(), 1u);
    EXPECT_EQ(dicString(client.dispatcher.received[0].data, QStringLiteral("Name")), QStringLiteral("Meier"));
    EXPECT_EQ(server.dispatcher.received[0].header.bef, 0x30201u);

    // While a modal loop holds the sync, what arrives waits in the socket.
    {
        const SyncPauseGuard dialog;
        toClient->sendBlock(0x30200, 0x01000002, 5, 6, 7, encodeArchive(Value(rec)), QStringLiteral("Person"));
        pumpUntil([] { return false; }, 300);
        EXPECT_EQ(client.dispatcher.received.size(), 1u);
    }
    ASSERT_TRUE(pumpUntil([&] { return client.dispatcher.received.size() == 2; }));

    // Stopping the server closes its connections; the peers go offline.
    server.station.stopConnection();
    ASSERT_TRUE(pumpUntil([&] { return client.station.openConnectionCount() == 0; }));
    EXPECT_EQ(server.online(2), 0);
    EXPECT_EQ(client.online(1), 0);
    EXPECT_FALSE(server.station.isListening());
    server.station.stopConnection(); // a second stop does nothing
}

TEST_F(SyncStationTest, RefusedPeersAreClosedWithTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(TestStation &)> prepare;
        const char *message;
    } cases[] = {
        // The server judges the client's clock by the client's own status.
        {"clock 61 s ahead", [](TestStation &c) { c.station.setClockOffset(61); }, "anna@kasse hat eine andere Zeit"},
        {"another data version", [](TestStation &c) { c.station.setDataVersion(0x0F040000); },
         "verwendet eine andere Daten-Version (15.4)"},
        {"wrong pairing code", [](TestStation &c) { c.secrets.secret = QByteArray(kSyncSecretBytes, '\x44'); },
         "der Kopplungscode stimmt nicht"},
        {"client number 1", [](TestStation &c) { setDicLong(c.prefs, QStringLiteral("ClientServer"), 1); },
         "angenommen werden nur Clients"},
    };
    for (const Case &k : cases) {
        messages.clear();
        TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
        k.prepare(client);
        client.aimAt(port);
        // Connects as a client whatever its role says (a station made a server by mistake too).
        auto *socket = new QTcpSocket;
        SyncConnection *c = client.station.addConnection(false, socket);
        QObject::connect(socket, &QTcpSocket::connected, c, &SyncConnection::open);
        socket->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(pumpUntil([&] { return said(QString::fromUtf8(k.message)); })) << k.name;
        ASSERT_TRUE(pumpUntil([&] {
            return client.station.openConnectionCount() == 0 && server.station.openConnectionCount() == 0;
        })) << k.name
            << ": both sides closed";
        EXPECT_NE(server.online(2), 2) << k.name;
        EXPECT_TRUE(client.dispatcher.received.empty() && server.dispatcher.received.empty()) << k.name;
    }
}

TEST_F(SyncStationTest, SecondStationWithTheSameNumberIsRefusedTheFirstKeepsWorking)
{
    TestStation first{3, kStationSecret, QStringLiteral("anna@kasse"), 0x303};
    first.aimAt(port);
    first.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return connected(server, 1) && connected(first, 1); }));

    TestStation second{3, kStationSecret, QStringLiteral("bernd@lager"), 0x304};
    second.aimAt(port);
    second.station.startConnection();
    ASSERT_TRUE(
        pumpUntil([&] { return said(QStringLiteral("bernd@lager hat die gleiche Client-ID (3) wie anna@kasse")); }));
    ASSERT_TRUE(pumpUntil([&] { return second.station.openConnectionCount() == 0; }));
    EXPECT_EQ(server.station.connectedCount(), 1);
    EXPECT_EQ(server.online(3), 2) << "the refusal does not take the first one offline";
    EXPECT_TRUE(first.station.connections().front()->statusOk());
}

TEST_F(SyncStationTest, RawPeerWithCraftedBytesIsClosedAndNothingApplied)
{
    FakeClock clock;
    const QList<QByteArray> crafts = {
        QByteArray::fromHex("AB744AD6") + QByteArray(24, '\0') + QByteArray::fromHex("FFFFFF7F"), // huge len
        QByteArray(200, 'x'),                                                                     // junk, then silence
    };
    for (const QByteArray &craft : crafts) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(pumpUntil([&] { return raw.bytesAvailable() > 0; })) << "the server's status comes first";
        raw.write(craft);
        if (craft.startsWith('x')) {
            // Junk alone: the peer has its time to prove itself, then goes.
            pumpUntil([&] { return false; }, 200);
            server.station.timer();
            EXPECT_EQ(server.station.openConnectionCount(), 1) << "still within the time";
            clock.advanceSeconds(ClSyncServer::kHandshakeSeconds + 1);
            server.station.timer();
        }
        ASSERT_TRUE(pumpUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(server.station.openConnectionCount(), 0);
    }
    EXPECT_EQ(server.online(2), -1);
    EXPECT_TRUE(server.dispatcher.received.empty());
}

TEST_F(SyncStationTest, ClientWithoutAServerAddressSaysSoAndStaysUnconnected)
{
    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
    client.aimAt(port);
    setDicStr(client.prefs, QStringLiteral("ServerIP"), QStringLiteral("10.0.1"));
    client.station.startConnection();
    EXPECT_TRUE(said(QStringLiteral("Die IP-Adresse/Domain des Servers ist nicht eingetragen")));
    EXPECT_EQ(client.station.openConnectionCount(), 0);

    // No pairing code yet: nothing is tried, the user is told where to enter it.
    TestStation fresh{2, QByteArray(), QStringLiteral("neu@kasse"), 0x205};
    fresh.aimAt(port);
    fresh.station.startConnection();
    EXPECT_TRUE(said(QStringLiteral("fehlt der Kopplungscode")));
    EXPECT_EQ(fresh.station.openConnectionCount(), 0);
    EXPECT_TRUE(fresh.station.setPairingCode(pairingCode(kStationSecret)));
    fresh.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return connected(fresh, 1); }));
}

TEST_F(SyncStationTest, AFloodOfStrangersCannotKeepAKnownStationOutAndIsLoggedInCounts)
{
    FakeClock clock;
    ProtocolCapture log;
    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return connected(server, 1) && connected(client, 1); }));
    client.station.stopConnection();
    ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 0; }));

    // Strangers from four other addresses connect and never prove anything,
    // as fast as they can, and keep doing so.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    const auto strangers = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 4)));
            s->connectToHost(QHostAddress::LocalHost, port);
            flood.push_back(std::move(s));
        }
    };
    strangers(40);
    pumpUntil([] { return false; }, 300);
    EXPECT_LE(server.station.openConnectionCount(), ClSyncServer::kMaxPendingConnections);
    for (const SyncConnection *c : server.station.connections())
        EXPECT_NE(c->peerHost(), QStringLiteral("127.0.0.1"));

    // The known station comes back in the middle of the flood.
    TestStation again{2, kStationSecret, QStringLiteral("anna@kasse"), 0x203};
    again.aimAt(port);
    again.station.startConnection();
    strangers(40);
    ASSERT_TRUE(pumpUntil([&] { return connected(again, 1); }, 5000)) << "a known station is not locked out";
    strangers(40);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(server.station.connectedCount(), 1);

    // A stranger on its own (a new station) still gets its handshake.
    EXPECT_LE(server.station.openConnectionCount(), ClSyncServer::kMaxPendingConnections + 1);

    // The refusals: the first at once, then one line with the count per interval.
    clock.advanceSeconds(ClSyncServer::kRefusalLogSeconds + 1);
    server.station.timer();
    const QStringList errors = log.entries(ProtocolKind::Error);
    const auto lines = std::count_if(errors.begin(), errors.end(),
                                     [](const QString &e) { return e.contains(QStringLiteral("abgewiesen")); });
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 3);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString &e) {
        return e.contains(QStringLiteral("weitere unangemeldete Verbindungen")) && e.contains(QStringLiteral("127.0.0."));
    }));
}

TEST_F(SyncStationTest, APeerClosedAtTheDeadlineIsLoggedWithItsAddress)
{
    FakeClock clock;
    ProtocolCapture log;
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(pumpUntil([&] { return raw.bytesAvailable() > 0; }));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(raw.localPort());
    clock.advanceSeconds(ClSyncServer::kHandshakeSeconds + 1);
    server.station.timer();
    ASSERT_TRUE(pumpUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(log.contains(address)) << log.all().join(u'\n').toStdString();
}

// A flood of idle connections, closed at their deadline over and over,
// costs the protocol a line per address and minute, not one per connection.
TEST_F(SyncStationTest, ClosingsAtTheDeadlineAreLoggedAsOneLinePerAddressAndMinute)
{
    FakeClock clock;
    ProtocolCapture log;
    const auto closingLines = [&] {
        const QStringList infos = log.entries(ProtocolKind::Info);
        return QStringList(infos.filter(QStringLiteral("getrennt")));
    };
    const auto idleRound = [&] {
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 10; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(i % 2 ? QStringLiteral("127.0.0.3") : QStringLiteral("127.0.0.2")));
            s->connectToHost(QHostAddress::LocalHost, port);
            idle.push_back(std::move(s));
        }
        ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 10; }));
        clock.advanceSeconds(ClSyncServer::kIdleSeconds + 1);
        server.station.timer();
        ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 0; }));
    };
    for (int round = 0; round < 3; ++round)
        idleRound();
    QStringList lines = closingLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("127.0.0.2:")).size(), 1) << "the first closing names the peer";

    clock.advanceSeconds(DeadlineLog::kSummarySeconds);
    server.station.timer();
    lines = closingLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    for (const QString &host : {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")})
        EXPECT_EQ(lines.filter(QStringLiteral("14 weitere Verbindungen von %1 in ").arg(host))
                      .filter(QStringLiteral("(14 ohne Daten in 5 s)"))
                      .size(),
                  1)
            << lines.join(u'\n').toStdString();

    // A quiet minute ends the run: the next closing is named again.
    clock.advanceSeconds(DeadlineLog::kSummarySeconds + 1);
    server.station.timer();
    EXPECT_EQ(closingLines().size(), 4);
    clock.advanceSeconds(DeadlineLog::kSummarySeconds + 1);
    server.station.timer();
    idleRound();
    EXPECT_EQ(closingLines().size(), 6);
}

TEST_F(SyncStationTest, IdleConnectionsFromTheClientsOwnAddressCannotKeepItOut)
{
    // A process on the client's computer holds idle connections to the
    // server and opens each again as soon as the server closes it; the
    // client starts in the middle of it: its first login after the server
    // started, then restarts once the server knows its address.
    const auto loginUnderFlood = [&](int idle, qint64 id) {
        int reopened = 0;
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < idle; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = s.get();
            QObject::connect(raw, &QTcpSocket::disconnected, raw, [raw, &reopened, this] {
                if (++reopened < 100000)
                    QMetaObject::invokeMethod(
                        raw, [raw, this] { raw->connectToHost(QHostAddress::LocalHost, port); }, Qt::QueuedConnection);
            });
            raw->connectToHost(QHostAddress::LocalHost, port);
            flood.push_back(std::move(s));
        }
        pumpUntil([] { return false; }, 300);
        TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), id};
        client.aimAt(port);
        client.station.startConnection();
        const bool in = pumpUntil([&] { return connected(client, 1); });
        EXPECT_LE(server.station.openConnectionCount(), ClSyncServer::kMaxPendingKnown + 1);
        for (auto &s : flood)
            s->disconnect();
        flood.clear();
        client.station.stopConnection();
        EXPECT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 0; }));
        return in;
    };
    EXPECT_TRUE(loginUnderFlood(5, 0x202)) << "5 idle connections keep a new client out";
    for (const int idle : {5, 200})
        EXPECT_TRUE(loginUnderFlood(idle, 0x203 + idle)) << idle << " idle connections keep a known client out";
}

// Far more connections from the client's own address than it has places,
// opened again as soon as the server closes them: the client, restarting,
// gets in with its first try, its hello taking it past the line; no
// holder's place went before it had its time to answer.
TEST_F(SyncStationTest, AFloodBeyondTheKnownAddressesPlacesCannotKeepARestartingClientOut)
{
    ClSyncServer::PlaceLimits limits;
    limits.known = 40;
    server.station.setPlaceLimits(limits);
    ASSERT_NO_FATAL_FAILURE(makeTheClientsAddressKnown());

    const QByteArray halfStatus = QByteArray::fromHex("AB744AD6") + QByteArray(16, '\0');
    const struct Case {
        const char *name;
        QByteArray says; // after connecting, then nothing more
    } cases[] = {{"idle", QByteArray()}, {"half-done handshakes", halfStatus}};
    constexpr int kFlood = 120;
    for (const Case &k : cases) {
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < kFlood; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = s.get();
            QObject::connect(raw, &QTcpSocket::connected, raw, [raw, &k] {
                if (!k.says.isEmpty())
                    raw->write(k.says);
            });
            QObject::connect(raw, &QTcpSocket::disconnected, raw, [raw, this] {
                QMetaObject::invokeMethod(
                    raw, [raw, this] { raw->connectToHost(QHostAddress::LocalHost, port); }, Qt::QueuedConnection);
            });
            raw->connectToHost(QHostAddress::LocalHost, port);
            flood.push_back(std::move(s));
        }
        pumpUntil([] { return false; }, 300);
        EXPECT_GT(server.station.inLineCount(), 0) << k.name << ": the flood holds every place and waits in line";
        TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x203};
        client.aimAt(port);
        client.station.startConnection();
        qsizetype mostWaiting = 0;
        const bool in = pumpUntil(
            [&] {
                mostWaiting = std::max(mostWaiting, server.station.openConnectionCount());
                return connected(client, 1);
            },
            10000);
        EXPECT_TRUE(in) << k.name << ": the client got no place within 10 s";
        EXPECT_LE(mostWaiting, limits.known + 1) << k.name;
        for (auto &s : flood)
            s->disconnect();
        flood.clear();
        client.station.stopConnection();
        EXPECT_TRUE(pumpUntil([&] {
            return server.station.openConnectionCount() == 0 && server.station.inLineCount() == 0;
        })) << k.name;
    }
}

// Random bytes from the clients' own address, on more connections than the
// server has places and room in its line for, as fast as the server takes
// them: whatever a connection that has not proved itself sends, the server
// holds no more than a small fixed amount for it.
TEST_F(SyncStationTest, JunkFromTheClientsOwnAddressCostsTheServerLittleMemory)
{
    ClSyncServer::PlaceLimits limits;
    limits.known = 4;
    limits.inLine = 4;
    server.station.setPlaceLimits(limits);
    ASSERT_NO_FATAL_FAILURE(makeTheClientsAddressKnown());

    constexpr qint64 kBound = 16 << 20;   // 40 connections at 16 KB each are far below it
    constexpr qint64 kGiveUp = 256 << 20; // the flood stops here: the server was not bounded
    const qint64 before = heapBytesInUse();
    qint64 peak = 0;
    {
        JunkFlood flood(port, 40);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && peak < kGiveUp) {
            flood.round();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            peak = std::max(peak, heapBytesInUse() - before);
        }
        EXPECT_GT(flood.sent(), 4 << 20) << "the flood went on";
        EXPECT_GT(flood.reconnects(), 0) << "the server closed junk senders";
    }
    EXPECT_LT(peak, kBound) << "the server's heap grew by " << peak / 1024 << " KB under the junk";
    // Once the flood ends, the server lets go of every junk sender, also of
    // those whose bytes filled their socket while they waited in line.
    EXPECT_TRUE(pumpUntil(
        [&] { return server.station.openConnectionCount() == 0 && server.station.inLineCount() == 0; }, 10000));
}

// Peers that connected and reset their connection while it waited in the
// system's queue (the line was full) have no address any more when the
// server takes them: they are gone, not refused, and no refusal line names
// an empty address.
TEST_F(SyncStationTest, PeersGoneBeforeTheServerTookThemAreNotCountedAsRefusedWithoutAnAddress)
{
    FakeClock clock;
    ProtocolCapture log;
    ClSyncServer::PlaceLimits limits;
    limits.strangers = 1;
    limits.perStranger = 1;
    limits.inLine = 4;
    limits.inLinePerStranger = 1;
    server.station.setPlaceLimits(limits);
    // One holds the place, four fill the line.
    std::vector<std::unique_ptr<QTcpSocket>> early;
    for (int i = 0; i < 5; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i)));
        s->connectToHost(QHostAddress::LocalHost, port);
        early.push_back(std::move(s));
        pumpUntil([] { return false; }, 20);
    }
    ASSERT_TRUE(pumpUntil([&] { return server.station.inLineCount() == 4; }));
    // These wait in the system's queue, then reset their connection.
    std::vector<int> gone;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0);
        gone.push_back(fd);
    }
    pumpUntil([] { return false; }, 100);
    for (const int fd : gone) {
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    }
    early.clear();
    ASSERT_TRUE(pumpUntil([&] {
        return server.station.openConnectionCount() == 0 && server.station.inLineCount() == 0;
    }));
    clock.advanceSeconds(ClSyncServer::kRefusalLogSeconds + 1);
    server.station.timer();
    for (const QString &line : log.entries(ProtocolKind::Error).filter(QStringLiteral("abgewiesen")))
        EXPECT_FALSE(line.contains(QStringLiteral(",  abgewiesen")) || line.contains(QStringLiteral(": (")) ||
                     line.contains(QStringLiteral(",  (")))
            << line.toStdString();
}

// A flood of idle connections from the client's own address, far beyond
// its places and the line, fills the system's queue too, and no place
// changes hands while the test runs: the restarting client's hello takes it
// past all of them, and its first record follows. (How soon, under a flood
// of the real size, the sync bench measures.)
TEST_F(SyncStationTest, ARestartingClientIsInPastTheLineUnderAFloodFromItsOwnAddress)
{
    ClSyncServer::PlaceLimits limits;
    limits.known = 40;
    limits.inLine = 80;
    limits.answerMs = 600000;
    server.station.setPlaceLimits(limits);
    ASSERT_NO_FATAL_FAILURE(makeTheClientsAddressKnown());

    JunkFlood flood(port, 400, JunkFlood::Mode::Idle);
    const auto pumpFlood = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            flood.round();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    };
    pumpFlood([] { return false; }, 1500);
    EXPECT_EQ(server.station.inLineCount(), limits.inLine) << "the flood fills the line";

    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x203};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpFlood([&] { return connected(client, 1); }, 15000)) << "the client is not in";
    SyncConnection *toClient = nullptr;
    for (SyncConnection *c : server.station.connections())
        if (c->statusOk())
            toClient = c;
    ASSERT_TRUE(toClient);
    Dict rec = Dict::make();
    setDicStr(rec, QStringLiteral("Name"), QStringLiteral("Meier"));
    ASSERT_EQ(toClient->sendBlock(0x30200, 0x01000001, 5, 6, 7, encodeArchive(Value(rec)), QStringLiteral("Person")),
              0);
    EXPECT_TRUE(pumpFlood([&] { return !client.dispatcher.received.empty(); }, 15000)) << "no record";
    EXPECT_GT(flood.reconnects(), 0) << "the flood went on";
    EXPECT_EQ(server.station.inLineCount(), limits.inLine) << "the flood still waits in line";
}

TEST_F(SyncStationTest, AnIdlePeerGoesSoonerThanASlowSenderAndAStrangerHoldsLittle)
{
    FakeClock clock;
    QTcpSocket idle, slow, greedy;
    greedy.bind(QHostAddress(QStringLiteral("127.0.0.2"))); // an address has two places
    for (QTcpSocket *s : {&idle, &slow, &greedy}) {
        s->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(pumpUntil([&] { return s->bytesAvailable() > 0; })) << "the server's status comes first";
    }
    // A peer sends far more than any status before it proved anything.
    QByteArray header = QByteArray::fromHex("AB744AD6") + QByteArray(28, '\0');
    header[28] = char(0x40); // len 0x4240: more than a status needs, within the block limit
    header[29] = char(0x42);
    greedy.write(header + QByteArray(SyncConnection::kUnprovenInputMax, 'p'));
    ASSERT_TRUE(pumpUntil([&] { return greedy.state() == QAbstractSocket::UnconnectedState; }))
        << "a stranger's bytes are not held beyond the limit";
    ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 2; }));

    {
        // A block is under way, slowly, while a dialog of the server holds
        // what arrives in the socket: the peer has spoken all the same.
        const SyncPauseGuard dialog;
        slow.write(header.left(20));
        pumpUntil([] { return false; }, 100);
        clock.advanceSeconds(ClSyncServer::kIdleSeconds + 1);
        server.station.timer();
        ASSERT_TRUE(pumpUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }));
        pumpUntil([] { return false; }, 100);
        EXPECT_EQ(slow.state(), QAbstractSocket::ConnectedState) << "a sender has the time of the handshake";
    }

    clock.advanceSeconds(ClSyncServer::kHandshakeSeconds);
    server.station.timer();
    ASSERT_TRUE(pumpUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server.station.openConnectionCount(), 0);
}

// A routine that spins the loop (an import) holds the records, not the
// handshake: a client that connects meanwhile is accepted at once, and
// what it sends after that waits for the routine's end.
TEST_F(SyncStationTest, TheHandshakeIsAnsweredWhileARoutineHoldsTheSync)
{
    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
    client.aimAt(port);
    Dict rec = Dict::make();
    setDicStr(rec, QStringLiteral("Name"), QStringLiteral("Meier"));
    {
        const SyncPauseGuard import;
        client.station.startConnection();
        ASSERT_TRUE(pumpUntil([&] { return connected(server, 1) && connected(client, 1); }));
        client.station.connections().front()->sendBlock(0x30200, 0x01000001, 5, 6, 7, encodeArchive(Value(rec)),
                                                        QStringLiteral("Person"));
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(server.dispatcher.received.empty());
    }
    ASSERT_TRUE(pumpUntil([&] { return server.dispatcher.received.size() == 1; }));
}

// A client whose server never completes the handshake: its own deadline
// names the server it tried, not a peer of a server.
TEST_F(SyncStationTest, AClientClosedAtTheDeadlineNamesItsServer)
{
    FakeClock clock;
    ProtocolCapture log;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
    client.aimAt(silent.serverPort());
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return silent.hasPendingConnections(); }));
    clock.advanceSeconds(ClSyncServer::kHandshakeSeconds + 1);
    client.station.timer();
    EXPECT_TRUE(pumpUntil([&] { return client.station.openConnectionCount() == 0; }));
    const QString all = log.all().join(u'\n');
    EXPECT_TRUE(
        all.contains(QStringLiteral("SyncClient: die Anmeldung beim Server 127.0.0.1:%1").arg(silent.serverPort())))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("SyncServer:"))) << all.toStdString();
}

// A big batch from a proven peer to a receiver slower than the peer: the
// receiver takes the peer's bytes off the socket while it works through
// them, so that the peer's send is not held back by the time each record
// takes. Either way: when the receiver handles the middle block, it has
// read the whole batch, and its input never held more than its bound.
TEST_F(SyncStationTest, AProvenPeersBatchIsReadWhileItIsWorkedThrough)
{
    struct Sampling final : SyncDispatcher {
        int receiveSyncAll(SyncConnection &c, const SyncBlockHeader &h, const Dict &) override
        {
            if (isAnswerBef(h.bef))
                return SyncNoAnswer;
            handled += kSyncHeaderSize + qint64(h.len);
            readAt.push_back(handled + c.inputBuffered());
            maxBuffered = std::max<qint64>(maxBuffered, c.inputBuffered());
            // A receiver slower than its peer: each record takes a while.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return SyncApplied;
        }
        int replayRecord(ClSyncServer &, qint64, const SyncBlockHeader &, const Dict &) override { return SyncApplied; }
        qint64 handled = 0;
        qint64 maxBuffered = 0;
        std::vector<qint64> readAt; // the batch's bytes read by the receiver as it handled each block
    };
    Dict rec = Dict::make();
    setDicStr(rec, QStringLiteral("Bemerk1"), QString(1000, u'x'));
    const QByteArray plain = encodeArchive(Value(rec));
    constexpr int kBlocks = 4000; // about 4 MB, as much as a sender queues

    for (const bool fromClient : {true, false}) {
        SCOPED_TRACE(fromClient ? "from the client" : "from the server");
        TestStation client{2, kStationSecret, QStringLiteral("anna@kasse"), 0x202};
        client.aimAt(port);
        client.station.startConnection();
        ASSERT_TRUE(pumpUntil([&] { return connected(server, 1) && connected(client, 1); }));
        TestStation &receiver = fromClient ? server : client;
        SyncConnection *sender = (fromClient ? client : server).station.connections().front();
        Sampling sampling;
        receiver.station.setDispatcher(&sampling);
        qint64 sent = 0;
        for (int i = 0; i < kBlocks; ++i) {
            const qint64 before = sender->station().syncPassBytes;
            ASSERT_EQ(sender->sendBlock(0x30200, quint32(0x01000000 + i), 5, 6, 7, plain, QString()), 0) << i;
            sent += kSyncHeaderSize + sender->station().syncPassBytes - before;
        }
        ASSERT_TRUE(pumpUntil([&] { return sampling.readAt.size() == size_t(kBlocks); }, 60000))
            << sampling.readAt.size() << " blocks arrived";
        EXPECT_EQ(sampling.handled, sent);
        EXPECT_EQ(sampling.readAt[kBlocks / 2], sent)
            << "at the middle block the receiver had read " << sampling.readAt[kBlocks / 2] << " of " << sent
            << " bytes";
        EXPECT_LE(sampling.maxBuffered, kSyncBufferMax);
        EXPECT_EQ(receiver.station.connectedCount(), 1);
        receiver.station.setDispatcher(&receiver.dispatcher);
        client.station.stopConnection();
        ASSERT_TRUE(pumpUntil([&] { return server.station.openConnectionCount() == 0; }));
    }
}
