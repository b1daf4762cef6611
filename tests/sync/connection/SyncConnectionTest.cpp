// The connection's protocol without sockets: the bytes one side writes are
// handed to the other by hand, in whatever pieces a case wants.
#include "tests/sync/SyncTestStations.h"

#include "core/archive/Archive.h"
#include "core/net/SyncPause.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kSecret = QByteArray(kSyncSecretBytes, '\x11');

class SyncConnectionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        s = server.station.addConnection(true, nullptr);
        c = client.station.addConnection(false, nullptr);
        s->open();
        c->open();
    }
    // Hands the output of each side to the other until both are quiet.
    void exchange()
    {
        for (int i = 0; i < 10; ++i) {
            const QByteArray toClient = s ? s->takeOutput() : QByteArray();
            const QByteArray toServer = c ? c->takeOutput() : QByteArray();
            if (toClient.isEmpty() && toServer.isEmpty())
                return;
            if (c && !toClient.isEmpty())
                c->receiveBytes(toClient);
            if (s && !toServer.isEmpty())
                s->receiveBytes(toServer);
        }
    }
    QByteArray record(const QString &name)
    {
        Dict d = Dict::make();
        setDicStr(d, QStringLiteral("Name"), name);
        return encodeArchive(Value(d));
    }
    // A data block the server sends, as bytes on the wire.
    QByteArray dataBlock(const QString &name, quint32 recId = 0x01000005)
    {
        EXPECT_EQ(s->sendBlock(0x30200, recId, 100, 200, 0xF11E, record(name), QStringLiteral("Person")), 0);
        return s->takeOutput();
    }
    bool clientOpen() const { return client.station.connections().size() == 1 && c->isOpen(); }

    TestStation server{1, kSecret, QStringLiteral("chef@server"), 0x111};
    TestStation client{2, kSecret, QStringLiteral("anna@kasse"), 0x222};
    SyncConnection *s = nullptr;
    SyncConnection *c = nullptr;
};

} // namespace

TEST_F(SyncConnectionTest, HandshakeAcceptsBothSidesAndEntersThePeers)
{
    exchange();
    ASSERT_TRUE(s->statusOk());
    ASSERT_TRUE(c->statusOk());
    EXPECT_EQ(s->clientNo(), 2);
    EXPECT_EQ(s->clientName(), QStringLiteral("anna@kasse"));
    EXPECT_EQ(s->syncId(), 0x222);
    EXPECT_EQ(c->clientNo(), 1);
    EXPECT_EQ(server.online(2), 2);
    EXPECT_EQ(client.online(1), 2);
    EXPECT_TRUE(dicIndexSet(server.prefs, QStringLiteral("ActiveClientsSet")).contains(2));
    EXPECT_EQ(server.station.connectedCount(), 1);

    // A data block is dispatched with its header and answered with code + result.
    client.dispatcher.result = SyncTargetNewer;
    c->receiveBytes(dataBlock(QStringLiteral("Meier")));
    ASSERT_EQ(client.dispatcher.received.size(), 1u);
    EXPECT_EQ(dicString(client.dispatcher.received[0].data, QStringLiteral("Name")), QStringLiteral("Meier"));
    EXPECT_EQ(client.dispatcher.received[0].header.fileId, 0xF11Eu);
    s->receiveBytes(c->takeOutput());
    ASSERT_EQ(server.dispatcher.received.size(), 1u);
    const SyncBlockHeader answer = server.dispatcher.received[0].header;
    EXPECT_EQ(answer.bef, 0x30200u + 4);
    EXPECT_EQ(answer.recId, 0x01000005u);
    EXPECT_EQ(answer.changetime, 100u);
    EXPECT_EQ(answer.sendtime, 200u);
    EXPECT_EQ(answer.fileId, 0xF11Eu);

    // Result 3: no answer.
    client.dispatcher.result = SyncNoAnswer;
    c->receiveBytes(dataBlock(QStringLiteral("Schulz")));
    EXPECT_TRUE(c->takeOutput().isEmpty());
}

// The table of chunkings: what arrives, in which pieces, and what the client makes of it.
TEST_F(SyncConnectionTest, ChunkingsJunkAndDamage)
{
    exchange();
    ASSERT_TRUE(c->statusOk());
    ProtocolCapture log;

    const QByteArray a = dataBlock(QStringLiteral("A"));
    // In three writes: handled after the third.
    c->receiveBytes(a.left(10));
    c->receiveBytes(a.mid(10, 30));
    EXPECT_TRUE(client.dispatcher.received.empty());
    c->receiveBytes(a.mid(40));
    EXPECT_EQ(client.dispatcher.received.size(), 1u);
    EXPECT_EQ(c->inputBuffered(), 0);
    // Two blocks in one write, behind 5 junk bytes.
    client.dispatcher.received.clear();
    QByteArray two = dataBlock(QStringLiteral("C"), 7);
    two += dataBlock(QStringLiteral("D"), 8);
    c->receiveBytes(QByteArray("\x01\x02\x03\x04\x05", 5) + two);
    ASSERT_EQ(client.dispatcher.received.size(), 2u);
    EXPECT_EQ(client.dispatcher.received[1].header.recId, 8u);
    // A wrong checksum drops that block only.
    QByteArray bad = dataBlock(QStringLiteral("E"), 9);
    bad[24] = char(bad[24] + 1);
    c->receiveBytes(bad);
    EXPECT_EQ(client.dispatcher.received.size(), 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("checksum2(")));
    EXPECT_TRUE(clientOpen());
    c->receiveBytes(dataBlock(QStringLiteral("F"), 10));
    EXPECT_EQ(client.dispatcher.received.size(), 3u);
}

// Junk is logged byte by byte only at the start of each minute: a flood
// leaves a bounded trace, and a later flood leaves its own.
TEST_F(SyncConnectionTest, JunkIsLoggedInBoundedLinesEveryMinute)
{
    FakeClock clock;
    clock.advanceSeconds(SyncConnection::kJunkLogSeconds + 1); // what other cases logged is over
    SyncConnection::flushJunkLog();
    const QByteArray junk(1000, 'x');
    for (int flood = 0; flood < 3; ++flood) {
        ProtocolCapture log;
        const auto junkLines = [&] {
            return log.entries(ProtocolKind::Error).filter(QStringLiteral("STARTFL1")).size();
        };
        // A new peer each time: the station's timer closes the one before.
        SyncConnection *peer = server.station.addConnection(true, nullptr);
        peer->open();
        for (int i = 0; i < 5; ++i)
            peer->receiveBytes(junk);
        EXPECT_EQ(junkLines(), SyncConnection::kJunkLinesPerMinute) << "flood " << flood;
        clock.advanceSeconds(SyncConnection::kJunkLogSeconds + 1);
        server.station.timer();
        EXPECT_TRUE(log.contains(QStringLiteral("%1 weitere Bytes ohne Blockanfang")
                                     .arg(5 * junk.size() - SyncConnection::kJunkLinesPerMinute)))
            << log.all().join(u'\n').toStdString();
    }
}

TEST_F(SyncConnectionTest, UntrustworthyInputClosesTheConnectionAndAppliesNothing)
{
    struct Case {
        const char *name;
        std::function<QByteArray(SyncConnectionTest &)> bytes;
    } cases[] = {
        {"forged tag",
         [](SyncConnectionTest &t) {
             QByteArray x = t.dataBlock(QStringLiteral("F"));
             x[32 + kSealNonceBytes] = char(x[32 + kSealNonceBytes] ^ 0x20);
             SyncBlockHeader h = decodeHeader(x);
             h.checksum = payloadChecksum(QByteArrayView(x).sliced(32)); // the checksum still matches
             return encodeHeader(h) + x.mid(32);
         }},
        {"huge len",
         [](SyncConnectionTest &) {
             SyncBlockHeader h;
             h.bef = 0x30200;
             h.len = 0x7FFFFFFF;
             return encodeHeader(h) + QByteArray(100, 'x');
         }},
        {"replayed block",
         [](SyncConnectionTest &t) {
             const QByteArray x = t.dataBlock(QStringLiteral("G"));
             return x + x;
         }},
        {"a second status",
         [](SyncConnectionTest &t) {
             t.s->sendBlock(BJ_SERVER_STATUS, 0, 0, 0, 0, QByteArray("x"), QString());
             return t.s->takeOutput();
         }},
    };
    for (const Case &k : cases) {
        TestStation srv{1, kSecret, QStringLiteral("chef@server"), 0x111};
        TestStation cli{2, kSecret, QStringLiteral("anna@kasse"), 0x222};
        s = srv.station.addConnection(true, nullptr);
        c = cli.station.addConnection(false, nullptr);
        s->open();
        c->open();
        exchange();
        ASSERT_TRUE(c->statusOk()) << k.name;
        const QByteArray bytes = k.bytes(*this);
        const size_t before = k.name == std::string("replayed block") ? 1 : 0;
        c->receiveBytes(bytes);
        EXPECT_EQ(cli.dispatcher.received.size(), before) << k.name;
        EXPECT_TRUE(cli.station.connections().empty()) << k.name << ": closed";
        EXPECT_EQ(cli.online(1), 0) << k.name << ": the server is offline";
    }
    s = c = nullptr;
}

TEST_F(SyncConnectionTest, DataBeforeTheHandshakeIsNotAnsweredButClosed)
{
    // The server is accepted only after the client's status: send a data
    // block sealed under the status key in place of one.
    SyncBlockHeader h;
    h.bef = 0x30200;
    const QByteArray forged =
        sealBlock(server.station.handshakeKey(), randomBytes(kSealNonceBytes), h, record(QStringLiteral("X")));
    c->takeOutput(); // its hello, sent as it connected
    c->receiveBytes(forged);
    EXPECT_TRUE(client.dispatcher.received.empty());
    EXPECT_TRUE(c->takeOutput().isEmpty()) << "not answered";
    EXPECT_TRUE(client.station.connections().empty());
}

TEST_F(SyncConnectionTest, WrongSecretIsRefusedOnBothSides)
{
    client.station.setPairingCode(pairingCode(QByteArray(kSyncSecretBytes, '\x22')));
    exchange();
    EXPECT_FALSE(s->statusOk());
    EXPECT_TRUE(client.station.connections().empty()) << "the client cannot read the server's status";
    // And a client that knows the status key but not the proof.
    TestStation other{2, kSecret, QStringLiteral("x@y"), 9};
    SyncConnection *s2 = server.station.addConnection(true, nullptr);
    s2->open();
    const QByteArray status = s2->takeOutput();
    SyncBlockHeader h = decodeHeader(status);
    h.bef = BJ_CLIENT_STATUS;
    Dict d = Dict::make();
    setDicLong(d, QStringLiteral("ClientNo"), 2);
    setDicLong(d, QStringLiteral("DatVersion"), kSyncDataVersion);
    setDicObject(d, QStringLiteral("Challenge"), Value(QByteArray(kSyncChallengeBytes, 'c')));
    setDicObject(d, QStringLiteral("Proof"), Value(QByteArray(32, 'p')));
    s2->receiveBytes(
        sealBlock(server.station.handshakeKey(), randomBytes(kSealNonceBytes), h, encodeArchive(Value(d))));
    EXPECT_EQ(server.station.connections().size(), 1u) << "the forged client is closed";
    EXPECT_EQ(server.online(2), -1);
}

TEST_F(SyncConnectionTest, BlockWhilePausedIsHandledAfterRelease)
{
    exchange();
    ASSERT_TRUE(c->statusOk());
    const QByteArray a = dataBlock(QStringLiteral("A"));
    {
        SyncPauseGuard dialog;
        {
            SyncPauseGuard nested;
            c->receiveBytes(a);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(client.dispatcher.received.empty());
    }
    EXPECT_TRUE(client.dispatcher.received.empty()) << "not inside the guard's end";
    QCoreApplication::processEvents();
    EXPECT_EQ(client.dispatcher.received.size(), 1u);
}
