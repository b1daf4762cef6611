// The discovery of the stations: publishing, browsing and the TXT record
// over an in-process network, what a hostile announcement may not do, and,
// where the machine runs an Avahi daemon, the real thing.
#include "sync/ClBonjour.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncGlobals.h"
#include "sync/SyncPass.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/sync/FakeDiscovery.h"
#include "tests/sync/SyncTestStations.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kSecret(kSyncSecretBytes, '\x42');
const QString kNo = QStringLiteral("ClientNo");

// Reads a preference from whatever dictionary prefs holds at that moment, so it sees what the
// latest station in this process wrote.
QString ip(const QString &key) { return prefObject(key, Value()).toString(); }

QList<QHostAddress> hosts(std::initializer_list<const char *> texts)
{
    QList<QHostAddress> list;
    for (const char *t : texts)
        list << QHostAddress(QString::fromLatin1(t));
    return list;
}

// Each test gets empty preferences and a network of its own. The stations of one test still share
// the process-wide prefs and peer list, so what one station learns is visible through the other as
// well.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old dictionary is kept and put back in TearDown, so no role or learned address leaks
        // into the next test.
        oldPrefs = prefs;
        prefs = Dict::make();
        serverAddressFound = false;
        // The value that must come back as the "Id" of a published station.
        g.instanceId = 0x4711;
        g.progVersion = kProgVersion;
    }
    void TearDown() override
    {
        prefs = oldPrefs;
        serverAddressFound = false;
    }

    // A station on the fake network in the given role, published.
    std::unique_ptr<ClBonjour> station(const QString &name, qint64 role, const QString &address,
                                       const QByteArray &secret = kSecret)
    {
        // The role lives in the shared prefs, so it has to be set before this station starts, and
        // the next call of station() overwrites it for both.
        setPrefLong(QStringLiteral("ClientServer"), role);
        auto b = std::make_unique<ClBonjour>(std::make_unique<FakeDiscoveryBackend>(net, address));
        b->setStation([name] { return name; }, [secret] { return secret; });
        // Loopback and link-local addresses come ahead of the real one, so a station that simply
        // took its first address would announce a useless one.
        b->setHostAddresses([address] { return hosts({"127.0.0.1", "fe80::1"}) << QHostAddress(address); });
        EXPECT_TRUE(b->startBonjourServer());
        return b;
    }
    static Dict peer(const QString &name)
    {
        // Gives the first entry of that name, or a null Dict, which tests as false; the waiting
        // conditions rely on that to tell a missing peer from a known one.
        for (const Value &v : syncG().bonjourPeers.items())
            if (dicString(v.toDict(), QStringLiteral("ClientName")) == name)
                return v.toDict();
        return Dict();
    }
    static platform::TxtRecord txt(const Dict &data)
    {
        return {{"Version", "0F050001"}, {"Data", encodeArchive(Value(data))}};
    }
    static Dict data(qint64 no, const QString &ip)
    {
        // Carries no "Proof"; a test that wants one adds it, and has to compute it over the same
        // number, the same Id 0x99 and the same address as stored here.
        const Dict d = Dict::make();
        setDicLong(d, kNo, no);
        setDicLong(d, QStringLiteral("Id"), 0x99);
        setDicStr(d, QStringLiteral("IPv4"), ip);
        return d;
    }

    // As a fixture member it outlives the stations, which are locals of the test bodies and still
    // withdraw their services from it when destroyed.
    FakeDiscoveryNet net;
    Dict oldPrefs;
};

} // namespace

TEST(ServerAddress, TheFirstPrivateAddressBy192Then10Then172)
{
    const struct {
        QList<QHostAddress> host;
        std::optional<QString> chosen;
    } cases[] = {
        {hosts({"10.0.0.5", "192.168.1.20", "192.168.2.30"}), QStringLiteral("192.168.1.20")},
        {hosts({"127.0.0.1", "172.20.1.2", "10.9.8.7"}), QStringLiteral("10.9.8.7")},
        {hosts({"::1", "8.8.8.8", "172.31.255.1"}), QStringLiteral("172.31.255.1")},
        {hosts({"172.32.0.1", "192.169.0.1", "127.0.0.1"}), std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooseServerAddress(c.host), c.chosen);
}

TEST_F(DiscoveryTest, StationsFindEachOtherAndTheClientLearnsTheServersAddress)
{
    const QString longName = QString(70, QLatin1Char('s'));
    const auto server = station(longName, 1, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(ip(QStringLiteral("AktServerIP")), QStringLiteral("192.168.1.20"));
    const auto client = station(QStringLiteral("anna@kasse"), 2, QStringLiteral("192.168.1.31"));
    // A DNS label holds at most 63 bytes, so of the 70 letters the first 63 remain, and peers know
    // the server by that shorter name.
    const QString cut = QString(63, QLatin1Char('s'));
    EXPECT_EQ(server->serviceName(), cut);

    // Waits for two separate things: the client has accepted the server's address, and the
    // client's own record has been resolved too, since the checks below read both entries.
    ASSERT_TRUE(pumpUntil([&] { return serverAddressFound && dicHas(peer(QStringLiteral("anna@kasse")), kNo); }));
    // The address the server announced under its proof.
    EXPECT_EQ(ip(QStringLiteral("BonjourServerIP")), QStringLiteral("192.168.1.20"));
    const Dict s = peer(cut);
    EXPECT_EQ(dicLong(s, kNo), 1);
    EXPECT_EQ(dicLong(s, QStringLiteral("Id")), 0x4711);
    EXPECT_EQ(dicString(s, QStringLiteral("IPv4")), QStringLiteral("192.168.1.20"));
    // A client announces a placeholder in place of its address; the server alone gives a real one.
    EXPECT_EQ(dicString(peer(QStringLiteral("anna@kasse")), QStringLiteral("IPv4")), QString::fromLatin1(kNoIpAvailable));

    // A second find of the same name adds nothing; a station going away is removed.
    const qsizetype before = syncG().bonjourPeers.count();
    client->didFindService(cut);
    EXPECT_EQ(syncG().bonjourPeers.count(), before);
    server->stopBonjourServer();
    // The withdrawal reaches the remaining browser through the event loop, so the entry is still
    // there until events have been pumped.
    ASSERT_TRUE(pumpUntil([&] { return !peer(cut); }));
    EXPECT_TRUE(peer(QStringLiteral("anna@kasse")));
}

TEST_F(DiscoveryTest, AServerAnnouncementWithoutTheSecretsProofIsNotFollowed)
{
    const auto client = station(QStringLiteral("anna@kasse"), 2, QStringLiteral("192.168.1.31"));
    // A known address is set beforehand, so that following either false server would show as a
    // change.
    setPrefValue(QStringLiteral("BonjourServerIP"), QStringLiteral("192.168.1.20"));
    net.announce(QStringLiteral("rogue"), QStringLiteral("192.168.1.66"), txt(data(1, QStringLiteral("192.168.1.66"))));
    Dict forged = data(1, QStringLiteral("192.168.1.67"));
    // Number, Id and address all agree with the record; the secret alone differs, so nothing else
    // can be the reason for the refusal.
    setDicObject(forged, QStringLiteral("Proof"),
                 Value(discoveryProof(QByteArray(kSyncSecretBytes, '\x01'), 1, 0x99, QStringLiteral("192.168.1.67"))));
    net.announce(QStringLiteral("forged"), QStringLiteral("192.168.1.67"), txt(forged));
    // "forged" was announced last, so once its number is known the report about "rogue", queued
    // earlier, has been handled as well.
    ASSERT_TRUE(pumpUntil([&] { return dicHas(peer(QStringLiteral("forged")), kNo); }));
    EXPECT_EQ(ip(QStringLiteral("BonjourServerIP")), QStringLiteral("192.168.1.20"));
    EXPECT_FALSE(serverAddressFound);

    // A client that is not paired yet follows not even a genuine server.
    client->stopBonjourServer();
    // The empty secret leaves this station nothing to check a proof against, so even the proof
    // made with kSecret below must not move it.
    const auto unpaired = station(QStringLiteral("neu@kasse"), 3, QStringLiteral("192.168.1.32"), QByteArray());
    Dict genuine = data(1, QStringLiteral("192.168.1.20"));
    setDicObject(genuine, QStringLiteral("Proof"),
                 Value(discoveryProof(kSecret, 1, 0x99, QStringLiteral("192.168.1.20"))));
    net.announce(QStringLiteral("chef@server"), QStringLiteral("192.168.1.20"), txt(genuine));
    ASSERT_TRUE(pumpUntil([&] { return dicHas(peer(QStringLiteral("chef@server")), kNo); }));
    EXPECT_FALSE(serverAddressFound);
}

TEST_F(DiscoveryTest, AGenuineAnnouncementReplayedFromAnotherHostMovesNoClient)
{
    const auto client = station(QStringLiteral("anna@kasse"), 2, QStringLiteral("192.168.1.31"));
    Dict genuine = data(1, QStringLiteral("192.168.1.20"));
    setDicObject(genuine, QStringLiteral("Proof"),
                 Value(discoveryProof(kSecret, 1, 0x99, QStringLiteral("192.168.1.20"))));
    // Recorded and sent again by a host at another address.
    net.announce(QStringLiteral("chef@server"), QStringLiteral("192.168.1.66"), txt(genuine));
    ASSERT_TRUE(pumpUntil([&] { return serverAddressFound; }));
    EXPECT_EQ(ip(QStringLiteral("BonjourServerIP")), QStringLiteral("192.168.1.20"));
}

TEST_F(DiscoveryTest, MalformedOrOversizedTxtDataIsRefusedAndChangesNothing)
{
    const auto client = station(QStringLiteral("anna@kasse"), 2, QStringLiteral("192.168.1.31"));
    Dict bigProof = data(1, QStringLiteral("10.0.0.1"));
    setDicObject(bigProof, QStringLiteral("Proof"), Value(QByteArray(300, 'x')));
    Dict farNumber = data(300, QStringLiteral("10.0.0.1"));
    Dict numericIp = data(2, QString());
    setDicLong(numericIp, QStringLiteral("IPv4"), 10);
    // Each record breaks one thing: a proof of 300 bytes, a station number of 300, an address
    // stored as a number, bytes that are no archive, an archive holding an array instead of a
    // dictionary, and a missing "Data". The explicit length 9 keeps the zero byte, which would
    // otherwise end the literal.
    const platform::TxtRecord cases[] = {
        txt(bigProof),
        txt(farNumber),
        txt(numericIp),
        {{"Data", QByteArray("\xff\x00garbage", 9)}},
        {{"Data", encodeArchive(Value(Array::make()))}},
        {{"Version", "0F050001"}}, // no "Data" at all
    };
    int n = 0;
    for (const platform::TxtRecord &t : cases)
        net.announce(QStringLiteral("bad%1").arg(++n), QStringLiteral("10.0.0.1"), t);
    ASSERT_TRUE(pumpUntil([&] { return peer(QStringLiteral("bad%1").arg(n)); }));
    // The wait ends as soon as the last name is listed; this runs what is still queued, so that a
    // record taken late would be noticed.
    QCoreApplication::processEvents();
    for (int i = 1; i <= n; ++i) {
        const Dict p = peer(QStringLiteral("bad%1").arg(i));
        ASSERT_TRUE(p) << i;
        // The station is still listed under its name; the refused record merely leaves it without
        // a number.
        EXPECT_FALSE(dicHas(p, kNo)) << i;
    }
    EXPECT_FALSE(serverAddressFound);
}

TEST_F(DiscoveryTest, WithoutADiscoveryServiceTheStationSaysSoOnceAndGoesOn)
{
    const ProtocolCapture log;
    // The last argument makes the backend's start() fail the way a machine without the daemon
    // would; the second attempt must fail again without a second message.
    ClBonjour b(std::make_unique<FakeDiscoveryBackend>(net, QString(), false));
    EXPECT_FALSE(b.startBonjourServer());
    EXPECT_FALSE(b.startBonjourServer());
    EXPECT_FALSE(b.running());
    EXPECT_EQ(log.all().filter(QStringLiteral("Dienstsuche im Netzwerk ist aus")).size(), 1);
    EXPECT_TRUE(b.stopBonjourServer());
}

// Where the machine runs an Avahi daemon on its system bus, two discovery
// objects of one process find each other through it.
TEST_F(DiscoveryTest, TwoStationsFindEachOtherThroughTheAvahiDaemon)
{
    QString why;
    {
        // The probe lives in a block of its own, so it is gone before the two real stations start.
        auto probe = platform::makeAvahiDiscovery();
        if (!probe->start(QStringLiteral("_orvidan._tcp"), {}, &why))
            GTEST_SKIP() << "no Avahi daemon reachable (" << why.toStdString() << "): real discovery not tested";
    }
    setPrefLong(QStringLiteral("ClientServer"), 2);
    ClBonjour a(platform::makeAvahiDiscovery());
    // The process number in the name keeps test runs going on at the same time from finding each
    // other's stations.
    a.setStation([] { return QStringLiteral("orvidan-test-a-%1").arg(QCoreApplication::applicationPid()); }, {});
    ClBonjour b(platform::makeAvahiDiscovery());
    b.setStation([] { return QStringLiteral("orvidan-test-b-%1").arg(QCoreApplication::applicationPid()); }, {});
    ASSERT_TRUE(a.startBonjourServer());
    ASSERT_TRUE(b.startBonjourServer());
    // One station must be fully resolved, with its number, while for the other being found is
    // enough.
    EXPECT_TRUE(pumpUntil([&] { return dicHas(peer(a.serviceName()), kNo) && peer(b.serviceName()); }, 10000));
}
