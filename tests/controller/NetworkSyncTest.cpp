// The firm's network role through the program's own firm start: the
// server's station listens, shows its pairing code, and a client station
// that took the code connects; the quit stops it.
#include "tests/controller/ControllerFixture.h"
#include "tests/sync/SyncTestStations.h"

#include "contacts/ClPerson.h"
#include "controller/DataFiles.h"
#include "controller/NetworkPairing.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/files/SaveTransaction.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "framework/ListFunctions.h"
#include "sync/ReceiveJournal.h"
#include "sync/SyncBlock.h"
#include "sync/SyncPass.h"
#include "tests/support/TestPrompter.h"

#include <QFileInfo>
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

namespace {

const QByteArray kFirmSecret(kSyncSecretBytes, '\x31');

// A contact as a peer sent it, left in the firm's receive journal by a
// run that ended before its save; its change time a minute ago.
void leaveInJournal(const QString &folder, qint64 sender, qint64 link, const QString &name)
{
    const Seconds1904 changed = nowSeconds() - 60;
    const Dict record = Dict::make();
    setDicLong(record, QStringLiteral("Link"), link);
    setDicStr(record, QStringLiteral("Nr"), QString::number(link));
    setDicStr(record, QStringLiteral("Name"), name);
    setDicDate(record, QStringLiteral("ChangeTime"), dateOfSeconds(changed));
    SyncBlockHeader h;
    h.bef = 0x30200;
    h.recId = quint32(link);
    h.changetime = toHeaderTime(changed);
    h.sendtime = toHeaderTime(changed);
    h.fileId = quint32(dicLong(ClPerson::adr4c()->baseDic(), QStringLiteral("FileId")));
    ReceiveJournal journal;
    journal.setPath(folder + ReceiveJournal::fileName());
    journal.append(kFirmSecret, sender, h, encodeArchive(Value(record)));
    ASSERT_TRUE(journal.flush());
}

Dict contactWithLink(qint64 link) { return dic4Link(ClPerson::adr4c()->data(), link); }

} // namespace

// A contact received as "Meier", changed here to "Schulze" later and that
// change taken in by the server; then the save is stopped at each step of
// its commit. The next start never brings "Meier" back, and the receive
// journal is gone exactly when the files are in place.
TEST_F(NetworkSyncTest, AStopAtAnyStepOfTheSaveNeverBringsAnOlderReceivedVersionBack)
{
    struct HookEnd {
        ~HookEnd() { setCommitStopHook(nullptr); }
    } hookEnd;
    const QString folder = firmFolder(QStringLiteral("Kasse"));
    setFirms({folder}, 0);
    keychain.secret = kFirmSecret;
    start();
    // A client whose server is not reachable now.
    setPrefLong(QStringLiteral("ClientServer"), 2);
    quit();
    const int steps = int(firmSaveNames().size()) - 1; // every file the save writes, then the journal
    for (int stop = 0; stop <= steps; ++stop) {
        SCOPED_TRACE(stop);
        restart();
        ASSERT_TRUE(g.running);
        const qint64 link = 0x7100 + stop;
        leaveInJournal(folder, 1, link, QStringLiteral("Meier"));
        restart(); // takes the journal in
        Dict p = contactWithLink(link);
        ASSERT_TRUE(bool(p));
        ASSERT_EQ(dicString(p, QStringLiteral("Name")), QStringLiteral("Meier"));
        setDicStr(p, QStringLiteral("Name"), QStringLiteral("Schulze"));
        ClPerson::adr4c()->setChanged(p);
        clearSyncData(p); // the server's answer
        setCommitStopHook([stop](int renamed) { return renamed < stop; });
        {
            TestPrompter boxes;
            boxes.expect(QStringLiteral("interrupted"), QStringLiteral("OK"));
            EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Refused);
        }
        setCommitStopHook(nullptr);

        restart();
        ASSERT_TRUE(g.running);
        p = contactWithLink(link);
        ASSERT_TRUE(bool(p));
        EXPECT_EQ(dicString(p, QStringLiteral("Name")), QStringLiteral("Schulze"));
        EXPECT_FALSE(QFileInfo::exists(folder + ReceiveJournal::fileName()));
        EXPECT_FALSE(QFileInfo::exists(folder + kSaveJournalName));
    }
}

// A server that came back as a single station (its role lost) takes its
// journal in all the same, and keeps it until the stations are known
// again: then every record of it is marked for the clients that should
// get it.
TEST_F(NetworkSyncTest, AJournalIsTakenInWhateverTheRoleAndMarkedOnceTheStationsAreKnown)
{
    const QString folder = firmFolder(QStringLiteral("Zentrale"));
    setFirms({folder}, 0);
    keychain.secret = kFirmSecret;
    start();
    quit();
    restart();
    leaveInJournal(folder, 2, 0x7200, QStringLiteral("Von Client 2"));
    restart();
    ASSERT_TRUE(g.running);
    ASSERT_TRUE(contactWithLink(0x7200)) << "the journal was not taken in by a single station";
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_TRUE(QFileInfo::exists(folder + ReceiveJournal::fileName())) << "its records wait for the stations";

    // "Server" chosen again, its clients known again.
    setPrefLong(QStringLiteral("ClientServer"), 1);
    setPrefLong(QStringLiteral("TcpPort"), freeLoopbackPort());
    setPrefValue(QStringLiteral("ServerListenIP"), Value(QStringLiteral("127.0.0.1")));
    Array clients = prefArray(QStringLiteral("ClientsArray"));
    for (const qint64 no : {2, 3}) {
        const Dict entry = Dict::make();
        setDicLong(entry, QStringLiteral("ClientNo"), no);
        clients.append(Value(entry));
    }
    updateActiveClients();
    controller->startNetworkRoles();
    const Dict p = contactWithLink(0x7200);
    ASSERT_TRUE(bool(p));
    const IndexSet to = dicObject(p, QStringLiteral("ChangeSet")).toIndexSet();
    EXPECT_TRUE(to.contains(3)) << "the other client gets it";
    EXPECT_FALSE(to.contains(2)) << "its sender has it";
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_FALSE(QFileInfo::exists(folder + ReceiveJournal::fileName()));
    quit();
}

// A server that knew no client when it took its journal in (its list of
// clients lost) marks the journal's records for a client as soon as that
// one joins.
TEST_F(NetworkSyncTest, AServerThatKnewNoClientMarksItsJournalForTheFirstThatJoins)
{
    const QString folder = firmFolder(QStringLiteral("Neu verbunden"));
    setFirms({folder}, 0);
    keychain.secret = kFirmSecret;
    start();
    const quint16 port = freeLoopbackPort();
    setPrefLong(QStringLiteral("ClientServer"), 1);
    setPrefLong(QStringLiteral("TcpPort"), port);
    setPrefValue(QStringLiteral("ServerListenIP"), Value(QStringLiteral("127.0.0.1")));
    quit();
    restart();
    leaveInJournal(folder, 2, 0x7300, QStringLiteral("Von Client 2"));
    restart();
    ASSERT_TRUE(g.running);
    const Dict p = contactWithLink(0x7300);
    ASSERT_TRUE(bool(p));
    EXPECT_FALSE(dicHas(p, QStringLiteral("ChangeSet")));

    TestStation client{3, kFirmSecret, QStringLiteral("bob@lager"), 0x303};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] {
        return connectedCount() == 1 &&
               dicObject(contactWithLink(0x7300), QStringLiteral("ChangeSet")).toIndexSet().contains(3);
    }));
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_FALSE(QFileInfo::exists(folder + ReceiveJournal::fileName()));
    quit();
}

// A journal kept through saves (its records still wait for their
// stations) is taken in at every start: a record changed and saved here
// since stays as it was saved.
TEST_F(NetworkSyncTest, AKeptJournalNeverPutsAnOlderVersionOverALaterSavedChange)
{
    const QString folder = firmFolder(QStringLiteral("Allein"));
    setFirms({folder}, 0);
    keychain.secret = kFirmSecret;
    start();
    leaveInJournal(folder, 2, 0x7400, QStringLiteral("Meier"));
    restart();
    Dict p = contactWithLink(0x7400);
    ASSERT_TRUE(bool(p));
    setDicStr(p, QStringLiteral("Name"), QStringLiteral("Schulze"));
    ClPerson::adr4c()->setChanged(p);
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    ASSERT_TRUE(QFileInfo::exists(folder + ReceiveJournal::fileName()));
    restart();
    p = contactWithLink(0x7400);
    ASSERT_TRUE(bool(p));
    EXPECT_EQ(dicString(p, QStringLiteral("Name")), QStringLiteral("Schulze"));
    quit();
}
