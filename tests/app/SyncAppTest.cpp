// The demo firm started as the server of its network: the program's own
// start-up makes the station, its main timer runs the passes, and a client
// on loopback (with data of its own) takes and gives records.
#include "tests/app/AppFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/net/SyncInterfaces.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "sync/ClSyncServer.h"
#include "tests/sync/SyncWorld.h"

#include <QTcpServer>

namespace orv::test {

namespace {

class SyncAppTest : public AppTest {
protected:
    void prepareFirm(const QString &folder) override
    {
        // The firm's secret as the keychain would give it.
        secrets.secret = kWorldSecret;
        setDefaultSyncSecretStore(&secrets);
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        // The network page of the preferences: this computer is the server.
        prefs = Dict::make();
        setDicLong(prefs, QStringLiteral("ClientServer"), 1);
        setDicLong(prefs, QStringLiteral("TcpPort"), port);
        setDicStr(prefs, QStringLiteral("ServerListenIP"), QStringLiteral("127.0.0.1"));
        ASSERT_EQ(savePreferencesTo(folder + QStringLiteral("Preferences"), false), 0);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        setDefaultSyncSecretStore(nullptr);
    }

    MemorySyncSecretStore secrets;
    quint16 port = 0;
};

} // namespace

TEST_F(SyncAppTest, TheDemoFirmAsServerSendsAndTakesContacts)
{
    auto *server = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->isListening());
    ClPerson &persons = *ClPerson::adr4c();
    ASSERT_GT(persons.data().count(), 0);

    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202, dicLong(persons.baseDic(), QStringLiteral("FileId"))};
    client.aimAt(port);
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->connectedCount() == 1 && client.station.connectedCount() == 1; }));

    // A contact changed on the server goes out with the main timer's next pass.
    const Dict changed = persons.data().at(0).toDict();
    const qint64 link = dicLong(changed, QStringLiteral("Link"));
    setDicStr(changed, QStringLiteral("Name"), QStringLiteral("Geändert am Server"));
    persons.setChanged(changed);
    ASSERT_TRUE(hasSyncData(changed));
    auto onClient = [&] {
        const WorldScope in(client.world);
        return dicString(ClPerson::adr4c()->dic4sortLink(link), QStringLiteral("Name"));
    };
    ASSERT_TRUE(
        pumpUntil([&] { return onClient() == QStringLiteral("Geändert am Server") && !hasSyncData(changed); }, 15000));

    // One made on the client arrives in the server's contacts.
    qint64 made = 0;
    {
        const WorldScope in(client.world);
        const Dict p = ClPerson::adr4c()->addListEntry(Dict(), true);
        setDicStr(p, QStringLiteral("Name"), QStringLiteral("Neu am Client"));
        markChanged(p, 0);
        made = dicLong(p, QStringLiteral("Link"));
    }
    ASSERT_EQ(client.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return persons.dic4sortLink(made); }, 15000));
    EXPECT_EQ(dicString(persons.dic4sortLink(made), QStringLiteral("Name")), QStringLiteral("Neu am Client"));
    EXPECT_TRUE(persons.fileChanged() || persons.listChanged());
    client.station.stopConnection();
}

} // namespace orv::test
