// The firm's network role through the program's own firm start: the
// server's station listens, shows its pairing code, and a client station
// that took the code connects; the quit stops it.
#include "tests/controller/ControllerFixture.h"
#include "tests/sync/SyncTestStations.h"

#include "controller/NetworkPairing.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "sync/SyncPass.h"
#include "tests/support/TestPrompter.h"

#include <QTcpServer>

using namespace orv;
using namespace orv::test;

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class NetworkSyncTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        setDefaultSyncSecretStore(&keychain); // the keychain of this machine
    }
    void TearDown() override
    {
        setDefaultSyncSecretStore(nullptr);
        ControllerTest::TearDown();
    }
    MemorySyncSecretStore keychain;
};

} // namespace

TEST_F(NetworkSyncTest, ServerStartsWithItsFirmAndAClientWithThePairingCodeConnects)
{
    setFirms({firmFolder(QStringLiteral("Netz"))}, 0);
    TestPrompter boxes;
    start();
    // The user makes this computer the server and restarts the program.
    const quint16 port = freeLoopbackPort();
    setPrefLong(QStringLiteral("ClientServer"), 1);
    setPrefLong(QStringLiteral("TcpPort"), port);
    setPrefValue(QStringLiteral("ServerListenIP"), Value(QStringLiteral("127.0.0.1")));
    quit();
    boxes.expect(QStringLiteral("wurde der Kopplungscode dieser Firma erzeugt"), QStringLiteral("OK"));
    start();
    auto *station = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(station->isListening());
    EXPECT_EQ(station->listeningPort(), port);
    ASSERT_EQ(keychain.secret.size(), kSyncSecretBytes) << "kept in the keychain, not in a file";
    EXPECT_FALSE(dicString(prefs, QStringLiteral("ClientsArray")).contains(pairingCode(keychain.secret)));

    // "Netzwerk → Kopplungscode anzeigen …" shows it.
    boxes.expect(QStringLiteral("Kopplungscode für den Netzwerkabgleich"), QStringLiteral("OK"));
    showPairingCode();
    const QString shown = boxes.shown().last().rawText;
    const QString code = pairingCode(keychain.secret);
    ASSERT_TRUE(shown.contains(code));

    // A client that took the code connects and is accepted.
    TestStation client{2, QByteArray(), QStringLiteral("anna@kasse"), 0x202};
    ASSERT_TRUE(client.station.setPairingCode(code.toLower()));
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return connectedCount() == 1 && client.station.connectedCount() == 1; }));
    EXPECT_EQ(client.online(1), 2);

    // The quit stops the server; the client sees it go.
    quit();
    ASSERT_TRUE(pumpUntil([&] { return client.station.openConnectionCount() == 0; }));
    EXPECT_EQ(client.online(1), 0);
}

TEST_F(NetworkSyncTest, PairingItemsSayWhereTheyBelong)
{
    setFirms({firmFolder(QStringLiteral("Allein"))}, 0);
    start();
    TestPrompter boxes;
    boxes.expect(QStringLiteral("nicht als Server eingestellt"), QStringLiteral("OK"));
    showPairingCode();
    boxes.expect(QStringLiteral("nicht als Client eingestellt"), QStringLiteral("OK"));
    enterPairingCode();
    quit();
}
