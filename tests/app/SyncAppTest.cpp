// The demo firm started as the server of its network: the program's own
// start-up makes the station, its main timer runs the passes, and a client
// on loopback (with data of its own) takes and gives records.
#include "tests/app/AppFixture.h"

#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/NetworkLists.h"
#include "controller/NetworkMenu.h"
#include "core/Globals.h"
#include "core/net/SyncInterfaces.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/ui/ClApp.h"
#include "framework/ui/ListTableModel.h"
#include "platform/MaintenanceSwitches.h"
#include "sync/ClBonjour.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncGlobals.h"
#include "sync/SyncPass.h"
#include "tests/support/TestPrompter.h"
#include "tests/sync/SyncWorld.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTcpServer>
#include <QTest>

namespace orv::test {

namespace {

// Runs the demo firm as the server of a real network on loopback. prepareFirm writes the role,
// address and a free port into the firm's preferences, and the start-up builds the station in the
// global syncServer from them. The partners are WorldStation objects in the same process, each
// with its own stores, which a WorldScope puts in place of the program's while it lives. Both ends
// therefore share one event loop, so the tests change a record and then pump until both sides
// agree. Menu and box checks read the program's own windows through theApp, and SyncClientAppTest
// further down turns the roles round.
class SyncAppTest : public AppTest {
protected:
    void prepareFirm(const QString &folder) override
    {
        // The firm's secret as the keychain would give it.
        secrets.secret = kWorldSecret;
        // The store is registered by address, so the fixture keeps it as a member and TearDown
        // takes it out again before the member dies.
        setDefaultSyncSecretStore(&secrets);
        // Listening on port 0 lets the system pick a free port. The probe has to be closed before
        // the firm starts, because the station binds the same number.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        // The network page of the preferences: this computer is the server.
        prefs = Dict::make();
        // 1 stands for the server. A client has its own station number here, as the 2 in
        // SyncClientAppTest.
        setDicLong(prefs, QStringLiteral("ClientServer"), 1);
        setDicLong(prefs, QStringLiteral("TcpPort"), port);
        setDicStr(prefs, QStringLiteral("ServerListenIP"), QStringLiteral("127.0.0.1"));
        // A result of 0 means the file was written. The preferences must be on disk now, since the
        // program reads them from this folder when it starts.
        ASSERT_EQ(savePreferencesTo(folder + QStringLiteral("Preferences"), false), 0);
    }
    void TearDown() override
    {
        // The program is taken down first, while the secret store is still registered. Only then
        // is the pointer cleared, so nothing of the run sees it vanish.
        AppTest::TearDown();
        setDefaultSyncSecretStore(nullptr);
    }

    MemorySyncSecretStore secrets;
    quint16 port = 0;
};

} // namespace

TEST_F(SyncAppTest, TheDemoFirmAsServerSendsAndTakesContacts)
{
    // The global has a more general type. The cast gives null for a station of another class, so
    // the assertion also proves that the start-up chose the server role.
    auto *server = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->isListening());
    ClPerson &persons = *ClPerson::adr4c();
    ASSERT_GT(persons.data().count(), 0);

    // Station number 2 with the server's own FileId: every partner in these tests is given the
    // FileId of the firm it syncs with.
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202, dicLong(persons.baseDic(), QStringLiteral("FileId"))};
    client.aimAt(port);
    client.station.startConnection();
    // Each end learns of the connection through its own socket events, so both counts are awaited
    // before any record is changed.
    ASSERT_TRUE(pumpUntil([&] { return server->connectedCount() == 1 && client.station.connectedCount() == 1; }));

    // A contact changed on the server goes out with the main timer's next pass.
    const Dict changed = persons.data().at(0).toDict();
    // Link identifies the same contact in both stores. It is what the client's copy is looked up
    // by.
    const qint64 link = dicLong(changed, QStringLiteral("Link"));
    setDicStr(changed, QStringLiteral("Name"), QStringLiteral("Geändert am Server"));
    // The name was written straight into the stored record, because a Dict is a handle and not a
    // copy. setChanged is what makes the contact owe a sync, and without it no pass would send the
    // new name.
    persons.setChanged(changed);
    ASSERT_TRUE(hasSyncData(changed));
    // Without the WorldScope this would read the server's own contact, which already has the new
    // name, and the wait below would end before anything was sent.
    auto onClient = [&] {
        const WorldScope in(client.world);
        return dicString(ClPerson::adr4c()->dic4sortLink(link), QStringLiteral("Name"));
    };
    // Two things must hold: the client has the name, and the server's record no longer owes its
    // sync. The handle taken at the start sees the mark go, as it still points at the stored
    // record.
    ASSERT_TRUE(
        pumpUntil([&] { return onClient() == QStringLiteral("Geändert am Server") && !hasSyncData(changed); }, 15000));

    // One made on the client arrives in the server's contacts.
    qint64 made = 0;
    {
        // The scope must end with this block. The program's passes run while the test pumps, and
        // they need the server's stores in place. Only the link is carried out.
        const WorldScope in(client.world);
        const Dict p = ClPerson::adr4c()->addListEntry(Dict(), true);
        setDicStr(p, QStringLiteral("Name"), QStringLiteral("Neu am Client"));
        markChanged(p, 0);
        made = dicLong(p, QStringLiteral("Link"));
    }
    // The test runs the client's pass by hand. The server's passes come from the program's main
    // timer while pumpUntil waits.
    ASSERT_EQ(client.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return persons.dic4sortLink(made); }, 15000));
    EXPECT_EQ(dicString(persons.dic4sortLink(made), QStringLiteral("Name")), QStringLiteral("Neu am Client"));
    // A record taken from the network must leave the store marked as changed. Either of the two
    // marks is accepted.
    EXPECT_TRUE(persons.fileChanged() || persons.listChanged());
    client.station.stopConnection();
}

namespace {

// Finds the partners by object name, which is "partner" and the station number, as in partner3.
// Collect them anew after anything that may rebuild the menu, rather than keeping the old
// pointers.
QList<QAction *> partnerItems()
{
    QList<QAction *> items;
    for (QAction *a : theApp->netzwerkMenu->actions())
        if (a->objectName().startsWith(QStringLiteral("partner")))
            items << a;
    return items;
}

// The colour of the state mark in the item's icon.
QColor markOf(const QAction *item)
{
    // Samples a single pixel in the lower right quarter of a 20 by 20 icon, so it depends on where
    // the mark is drawn.
    return item->icon().pixmap(20, 20).toImage().pixelColor(15, 15);
}

// The least a partner needs. The counts and the time of the last sync are left out on purpose, and
// the menu shows them as "0/0" and an empty time.
Dict partnerEntry(qint64 no, const QString &name)
{
    const Dict d = Dict::make();
    setDicLong(d, QStringLiteral("ClientNo"), no);
    setDicStr(d, QStringLiteral("ClientName"), name);
    return d;
}

} // namespace

TEST(NetworkMenuTitle, CountsConnectionsRoleAndWhatIsLeftToSend)
{
    // The first argument is the role: 0 for none, 1 for the server, and a higher number for the
    // client with that number. The second is the count of connections, shown in square brackets.
    EXPECT_EQ(networkMenuTitle(0, 0, 0, 0), QStringLiteral("Netzwerk"));
    EXPECT_EQ(networkMenuTitle(1, 1, 3, 1), QStringLiteral("[1]Netzwerk Server(3/1)"));
    // The second count is dropped with its slash when it is 0, so 5 and 0 give "(5)". With both at
    // 0 the brackets go too, as in the next case.
    EXPECT_EQ(networkMenuTitle(1, 0, 5, 0), QStringLiteral("[0]Netzwerk Server(5)"));
    EXPECT_EQ(networkMenuTitle(4, 1, 0, 0), QStringLiteral("[1]Netzwerk Client 4"));
}

// A firm that works alone: the menu says so; Alt on the update check opens
// the two network lists; the discovery of the program was started.
TEST_F(AppTest, TheNetworkMenuOfAFirmAloneAndTheNetworkLists)
{
    EXPECT_EQ(theApp->netzwerkMenu->title(), QStringLiteral("Netzwerk"));
    QAction *alone = findItem(theApp->netzwerkMenu, QStringLiteral("Kein Netzwerk aktiv"));
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->isEnabled());
    EXPECT_FALSE(menuItem(QStringLiteral("Netzwerk"), QStringLiteral("clearSyncFlags"))->isVisible());

    ASSERT_NE(dynamic_cast<ClBonjour *>(theApp->bonjour.get()), nullptr);
    EXPECT_FALSE(syncG().bonjourPeers.isNull()) << "the firm start starts the discovery";
    const Dict peer = partnerEntry(1, QStringLiteral("chef@server"));
    setDicStr(peer, QStringLiteral("IPv4"), QStringLiteral("192.168.1.20"));
    // The peer goes straight into the shared array that the discovery fills, so the list has a row
    // without a second station on the network.
    syncG().bonjourPeers.append(Value(peer));

    // The program keeps the state of the modifier keys itself. It is set before the menu choice
    // and put back after it, or later choices would count as made with Alt.
    theApp->sendEvent(Qt::AltModifier);
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate"));
    theApp->sendEvent(Qt::NoModifier);
    ClBonjourListbox *peers = theApp->BonjourBox;
    ASSERT_TRUE(peers && peers->isVisible());
    ASSERT_TRUE(theApp->ConnectionBox && theApp->ConnectionBox->isVisible());
    EXPECT_TRUE(theApp->ConnectionBox->windowTitle().endsWith(QStringLiteral("/ Netzwerk-Verbindungen")));
    EXPECT_TRUE(peers->windowTitle().endsWith(QStringLiteral("/ Gefundene Stationen")));
    ASSERT_EQ(peers->numberOfRows(), 1);
    EXPECT_EQ(peers->objectValue(QStringLiteral("IPv4"), 0).toString(), QStringLiteral("192.168.1.20"));
    // The window shows the list's own columns, filled.
    const ListTableModel *shown = peers->model();
    for (const char *column : {"ClientName", "ClientNo", "IPv4"}) {
        // columnOf gives a negative number for a column the model lacks, which must not reach
        // index().
        const int at = shown->columnOf(QString::fromLatin1(column));
        ASSERT_GE(at, 0) << column;
        EXPECT_FALSE(shown->data(shown->index(0, at), Qt::DisplayRole).toString().isEmpty()) << column;
    }
    EXPECT_EQ(shown->data(shown->index(0, shown->columnOf(QStringLiteral("IPv4"))), Qt::DisplayRole).toString(),
              QStringLiteral("192.168.1.20"));
    EXPECT_EQ(peers->objectValue(QStringLiteral("IPv4"), 1).toString(), QString()); // no such row
    // A station going away leaves the open list.
    syncG().bonjourPeers.removeAt(0);
    // The array was changed by hand here, so the test also asks for the redraw itself.
    redrawBonjourListbox();
    EXPECT_EQ(peers->numberOfRows(), 0);
}

TEST_F(SyncAppTest, TheNetworkMenuShowsEachPartnerAndRemovesOneOnRequest)
{
    auto *server = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(theApp->netzwerkMenu->title(), QStringLiteral("[0]Netzwerk Server"));
    EXPECT_TRUE(partnerItems().isEmpty());

    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202,
                        dicLong(ClPerson::adr4c()->baseDic(), QStringLiteral("FileId"))};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->connectedCount() == 1 && partnerItems().size() == 1; }, 15000));
    // Compared only up to the time of the last sync, which differs from run to run.
    EXPECT_TRUE(partnerItems().at(0)->text().startsWith(QStringLiteral("2 anna@kasse Verbunden (0/0 Letzter Sync: ")))
        << partnerItems().at(0)->text().toStdString();
    // The connection list shows the accepted client.
    theApp->ConnectionBox->openList();
    ASSERT_TRUE(pumpUntil([&] { return theApp->ConnectionBox->numberOfRows() == 1; }));
    EXPECT_EQ(theApp->ConnectionBox->objectValue(QStringLiteral("ClientNo"), 0).toLongLong(), 2);
    {
        const ListTableModel *shown = theApp->ConnectionBox->model();
        // Reads a cell as the view would show it. A missing column gives a readable text instead
        // of an invalid index, so a failed comparison names the cause.
        const auto cell = [&](const char *column) {
            const int at = shown->columnOf(QString::fromLatin1(column));
            return at < 0 ? QStringLiteral("(keine Spalte)") : shown->data(shown->index(0, at), Qt::DisplayRole).toString();
        };
        EXPECT_EQ(cell("ClientName"), QStringLiteral("anna@kasse"));
        EXPECT_EQ(cell("ClientNo"), QStringLiteral("2"));
        // The client's port follows the colon and is chosen by the system, so only the address is
        // compared.
        EXPECT_TRUE(cell("Address").startsWith(QStringLiteral("127.0.0.1:"))) << cell("Address").toStdString();
        // The id is shown in hexadecimal digits: the client was made with 0x202, which would be
        // 514 in decimal.
        EXPECT_EQ(cell("Id"), QStringLiteral("202"));
        EXPECT_FALSE(cell("Connection").isEmpty());
    }

    // Three partners: the connected one with pending records, two offline.
    Array clients = prefArray(QStringLiteral("ClientsArray"));
    // The array and its entries are handles on the stored preferences, so these edits and the
    // appends below change what the menu reads.
    for (const Value &v : clients.items())
        if (dicLong(v.toDict(), QStringLiteral("ClientNo")) == 2) {
            setDicLong(v.toDict(), QStringLiteral("Unsync"), 3);
            setDicLong(v.toDict(), QStringLiteral("AnzUnsyncTO"), 1);
            // The 4 differs from the other two counts, so it would stand out if it reached the
            // title or the item. Both must show 3/1.
            setDicLong(v.toDict(), QStringLiteral("AnzUnsyncTO2"), 4);
        }
    clients.append(Value(partnerEntry(3, QStringLiteral("bernd@lager"))));
    clients.append(Value(partnerEntry(4, QStringLiteral("clara@buero"))));
    // The entries were edited behind the menu's back, so it is rebuilt here before its title and
    // items are read.
    setNetworkMenu(true, true);
    EXPECT_EQ(theApp->netzwerkMenu->title(), QStringLiteral("[1]Netzwerk Server(3/1)"));
    QList<QAction *> items = partnerItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(0)->text().contains(QStringLiteral(" (3/1 Letzter Sync: ")));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("3 bernd@lager (0/0 Letzter Sync: )"));
    EXPECT_GT(markOf(items.at(0)).green(), 150);
    EXPECT_GT(markOf(items.at(1)).red(), 200);

    // Removing a partner asks first; "Nein" keeps it.
    {
        TestPrompter boxes;
        // The answer is set before the menu choice, because the box comes up and is answered while
        // chooseMenu is still running.
        boxes.expect(QStringLiteral("bernd@lager wirklich entfernen?"), QStringLiteral("Nein"));
        chooseMenu(QStringLiteral("netzwerkMenu"), QStringLiteral("partner3"));
    }
    EXPECT_EQ(partnerItems().size(), 3);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Datensätze werden dann nicht mehr mit bernd@lager synchronisiert"),
                     QStringLiteral("Ja"));
        chooseMenu(QStringLiteral("netzwerkMenu"), QStringLiteral("partner3"));
    }
    items = partnerItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items.at(1)->text().startsWith(QStringLiteral("4 clara@buero")));
    // The active clients are kept in a set of station numbers apart from ClientsArray, and a
    // removal has to clear the partner from both.
    EXPECT_FALSE(dicObject(prefs, QStringLiteral("ActiveClientsSet")).toIndexSet().contains(3));
    client.station.stopConnection();
}

TEST_F(SyncAppTest, TheResetOfAllSyncFlagsAsksAndIsOnlyOfferedToTheMaster)
{
    EXPECT_FALSE(menuItem(QStringLiteral("netzwerkMenu"), QStringLiteral("clearSyncFlags"))->isVisible());
    // The maintenance switch "Master", as the user sets it in its file.
    QFile switches(platform::maintenanceSwitchesPath());
    // QFile creates the file but not its folder, which may not exist yet.
    QDir().mkpath(QFileInfo(switches).absolutePath());
    ASSERT_TRUE(switches.open(QIODevice::WriteOnly));
    switches.write("[General]\nMaster=true\n");
    switches.close();
    // The closed file is noticed only after a while, so the item is awaited and looked up anew on
    // each try.
    ASSERT_TRUE(pumpUntil([&] { return menuItem(QStringLiteral("netzwerkMenu"), QStringLiteral("clearSyncFlags"))->isVisible(); }));

    // A partner that is offline: the changes wait for it.
    prefArray(QStringLiteral("ClientsArray")).append(Value(partnerEntry(3, QStringLiteral("bernd@lager"))));
    // Must come before setChanged: the new partner has to count as active for the change to be
    // kept for it.
    updateActiveClients();
    ClPerson &persons = *ClPerson::adr4c();
    const Dict contact = persons.data().at(0).toDict();
    persons.setChanged(contact);
    ASSERT_TRUE(hasSyncData(contact));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Abgleichdaten aller nicht vollständig"), QStringLiteral("Nein"));
        chooseMenu(QStringLiteral("netzwerkMenu"), QStringLiteral("clearSyncFlags"));
    }
    EXPECT_TRUE(hasSyncData(contact));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Abgleichdaten aller nicht vollständig"), QStringLiteral("Ja"));
        chooseMenu(QStringLiteral("netzwerkMenu"), QStringLiteral("clearSyncFlags"));
    }
    EXPECT_FALSE(hasSyncData(contact));
    switches.remove();
}

} // namespace orv::test

namespace orv::test {

// A stop by the system of a server whose firm holds 30,000 changed
// contacts, while a connected client is taking them and another client is
// offline: the program ends with its save, and at the next start every
// contact is there once and still owes its sync to the clients.
TEST_F(SyncAppTest, AStopOfAServerWithThirtyThousandChangedContactsEndsWithItsSave)
{
    auto *server = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(server, nullptr);
    ClPerson &persons = *ClPerson::adr4c();
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202, dicLong(persons.baseDic(), QStringLiteral("FileId"))};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->connectedCount() == 1; }, 15000));
    prefArray(QStringLiteral("ClientsArray")).append(Value(partnerEntry(3, QStringLiteral("bernd@lager"))));
    updateActiveClients();

    TestPrompter boxes;
    const qint64 before = persons.data().count();
    {
        // The batch spans the whole loop and ends with this block. No pass runs in between, as the
        // loop never returns to the event loop.
        const ListLinkBatch batch;
        for (int i = 0; i < 30000; ++i) {
            const Dict p = persons.addListEntry(Dict(), true);
            setDicStr(p, QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i));
            // The numbers run from 200000 to 229999. After the restart they tell these contacts
            // from the demo firm's own.
            setDicStr(p, QStringLiteral("Nr"), QString::number(200000 + i));
            persons.setChanged(p);
        }
    }
    const auto clientHolds = [&] {
        const WorldScope in(client.world);
        return ClPerson::adr4c()->data().count();
    };
    // The main timer's passes run until the client has taken some.
    ASSERT_TRUE(pumpUntil([&] { return clientHolds() > 0; }, 60000));

    // One contact at the client is enough to go on, so the stop can fall into a transfer that is
    // still under way.
    controller()->requestTermination();
    // Waits up to 1200 times 50 ms, which is 60 s. The assertion below then fails for no end at
    // all as well as for a second one.
    for (int i = 0; i < 1200 && terminations() == 0; ++i)
        QTest::qWait(50);
    ASSERT_EQ(terminations(), 1);
    client.station.stopConnection();
    startAgain();

    ClPerson &again = *ClPerson::adr4c();
    EXPECT_EQ(again.data().count(), before + 30000);
    // The total alone could hide a loss: one contact missing and another doubled still add up, but
    // the set would then hold 29999 numbers.
    QSet<QString> numbers;
    qint64 owing = 0;
    for (const Value &v : again.data().items()) {
        const Dict d = v.toDict();
        // An empty or non-numeric Nr converts to 0 and is skipped with the demo firm's contacts.
        if (dicString(d, QStringLiteral("Nr")).toLongLong() < 200000)
            continue;
        numbers.insert(dicString(d, QStringLiteral("Nr")));
        owing += hasSyncData(d) ? 1 : 0;
    }
    EXPECT_EQ(numbers.size(), 30000);
    // Client 2 may have taken some of the contacts, but client 3 was never connected, so each one
    // must still be owed.
    EXPECT_EQ(owing, 30000) << "the offline client would never get them";
}

} // namespace orv::test

namespace orv::test {

namespace {

// The demo firm as client 2 of a server on loopback (in this process).
class SyncClientAppTest : public AppTest {
protected:
    // No port is written here, as the server does not exist yet. The test sets TcpPort once its
    // server station listens, and then starts the connection itself.
    void prepareFirm(const QString &folder) override
    {
        secrets.secret = kWorldSecret;
        setDefaultSyncSecretStore(&secrets);
        prefs = Dict::make();
        setDicLong(prefs, QStringLiteral("ClientServer"), 2);
        setDicLong(prefs, QStringLiteral("ConnectionTyp"), 1);
        setDicStr(prefs, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
        ASSERT_EQ(savePreferencesTo(folder + QStringLiteral("Preferences"), false), 0);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        setDefaultSyncSecretStore(nullptr);
    }

    MemorySyncSecretStore secrets;
};

// Gives the contact as that station's store has it, or a Dict that tests false when it is not
// there. A deleted contact is still found and has its Deleted mark.
Dict contactOf(WorldStation &s, qint64 link)
{
    const WorldScope in(s.world);
    return ClPerson::adr4c()->dic4sortLink(link);
}

} // namespace

// A contact deleted in the contact list of a client: the delete reaches the
// server and, through it, the other client.
TEST_F(SyncClientAppTest, AContactDeletedInTheListOfAClientReachesTheServerAndTheOtherClient)
{
    ClPerson &persons = *ClPerson::adr4c();
    const qint64 fileId = dicLong(persons.baseDic(), QStringLiteral("FileId"));
    WorldStation server{1, QStringLiteral("chef@server"), 0x101, fileId};
    WorldStation other{3, QStringLiteral("bob@lager"), 0x303, fileId};
    // The order matters: the server must listen before its port can be read, and the program needs
    // that port in its preferences before syncServer connects.
    server.station.startConnection();
    ASSERT_TRUE(server.station.isListening());
    const quint16 port = server.station.listeningPort();
    setPrefLong(QStringLiteral("TcpPort"), port);
    syncServer->startConnection();
    other.aimAt(port);
    other.station.startConnection();
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The server counts both clients, and each client counts its one connection. The bare
            // connectedCount() is the program's own station.
            return server.station.connectedCount() == 2 && connectedCount() == 1 && other.station.connectedCount() == 1;
        },
        15000));

    // A contact made here is at the server and the other client.
    const Dict made = persons.addListEntry(Dict(), true);
    setDicStr(made, QStringLiteral("Name"), QStringLiteral("Zum Löschen"));
    persons.setChanged(made);
    const qint64 link = dicLong(made, QStringLiteral("Link"));
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Nothing else drives this server station, so each try of the condition runs one of
            // its passes. The program's own passes still come from its main timer.
            server.pass();
            return contactOf(other, link) && !hasSyncData(made);
        },
        15000));

    // Deleted in the list, as the user does it.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    // The row is looked up by name, since the list's order decides where the new contact stands. A
    // negative result means it is not shown.
    const qsizetype row = rowNamed(contacts, QStringLiteral("Zum Löschen"));
    ASSERT_GE(row, 0);
    clickRow(contacts->listView(), int(row));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("wirklich löschen"), QStringLiteral("Ja"));
        clickToolbar(contacts, QStringLiteral("Delete"));
    }
    // Deleting marks the record and leaves it in the store. The mark is what travels to the
    // others, and the handle stays usable for the checks below.
    ASSERT_TRUE(dicBool(made, QStringLiteral("Deleted")));
    ASSERT_TRUE(pumpUntil(
        [&] {
            server.pass();
            const Dict there = contactOf(server, link);
            const Dict third = contactOf(other, link);
            // Each copy is tested for presence before its mark is read, and the last condition
            // shows that this client owes nothing more for the contact.
            return there && dicBool(there, QStringLiteral("Deleted")) && third &&
                   dicBool(third, QStringLiteral("Deleted")) && !hasSyncData(made);
        },
        15000))
        << "server: " << dicBool(contactOf(server, link), QStringLiteral("Deleted"))
        << ", other client: " << dicBool(contactOf(other, link), QStringLiteral("Deleted"));
    other.station.stopConnection();
}

} // namespace orv::test
