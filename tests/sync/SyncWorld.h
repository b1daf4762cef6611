#pragma once
// Stations with data of their own for the record sync tests: each keeps its
// preferences and its firm's stores aside and swaps them in whenever it
// works (a pass, a received block), so that a server and two clients run
// in one process, each on its own data set.

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "framework/FirmStores.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncConnection.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSecretStore.h"
#include "sync/SyncStores.h"
#include "tests/sync/SyncTestStations.h"

namespace orv::test {

// One firm's data: its stores and its preferences.
struct FirmWorld {
    FirmStoreSet stores;
    Dict prefs = Dict::make();
};

// While it lives, the world's stores and preferences are the program's.
class WorldScope {
public:
    explicit WorldScope(FirmWorld &w) : world_(w), oldPrefs_(prefs)
    {
        swapFirmStores(world_.stores);
        prefs = world_.prefs;
    }
    ~WorldScope()
    {
        swapFirmStores(world_.stores);
        prefs = oldPrefs_;
    }
    WorldScope(const WorldScope &) = delete;
    WorldScope &operator=(const WorldScope &) = delete;

private:
    FirmWorld &world_;
    Dict oldPrefs_;
};

// The program's receivers, working on the station's own world.
struct WorldDispatcher final : SyncDispatcher {
    explicit WorldDispatcher(FirmWorld &w) : world(w) {}
    int receiveSyncAll(SyncConnection &c, const SyncBlockHeader &h, const Dict &data) override
    {
        const WorldScope in(world);
        const int result = recordDispatcher().receiveSyncAll(c, h, data);
        results.push_back(result);
        codes.push_back(h.bef);
        return result;
    }
    int replayRecord(ClSyncServer &station, qint64 sender, const SyncBlockHeader &h, const Dict &data) override
    {
        const WorldScope in(world);
        return recordDispatcher().replayRecord(station, sender, h, data);
    }
    FirmWorld &world;
    std::vector<int> results;
    std::vector<quint32> codes; // of the blocks received, in their order
};

inline const QByteArray kWorldSecret = QByteArray(kSyncSecretBytes, '\x5A');
// The data files were copied from the server: one data base.
inline constexpr qint64 kWorldFileId = 0x1234567;

struct WorldStation {
    WorldStation(qint64 role, const QString &name, qint64 id, qint64 fileId = kWorldFileId)
        : station(QString(), QString(), QString(), 0), dispatcher(world)
    {
        setDicLong(world.prefs, QStringLiteral("ClientServer"), role);
        station.setPreferences(world.prefs);
        station.setIdentity(name, id);
        station.setListenAddress(QHostAddress::LocalHost);
        secrets.secret = kWorldSecret;
        station.setSecretStore(&secrets);
        station.setDispatcher(&dispatcher);
        station.runPass = [this] { pass(); };
        const WorldScope in(world);
        for (RecordStore *s :
             {static_cast<RecordStore *>(ClBuchung::adr4c()), static_cast<RecordStore *>(ClPerson::adr4c()),
              static_cast<RecordStore *>(ClArtikel::adr4c()), static_cast<RecordStore *>(ClFaktur::adr4c())}) {
            s->setUp();
            setDicLong(s->baseDic(), QStringLiteral("FileId"), fileId);
        }
    }
    ~WorldStation() { station.stopConnection(); }

    void aimAt(quint16 port)
    {
        setDicLong(world.prefs, QStringLiteral("ConnectionTyp"), 1);
        setDicStr(world.prefs, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
        setDicLong(world.prefs, QStringLiteral("TcpPort"), port);
    }
    // One send pass in the station's world; the number of records sent.
    qint64 pass()
    {
        const WorldScope in(world);
        return station.sendSyncAll();
    }
    Dict partner(qint64 no) const
    {
        for (const Value &v : dicArray(world.prefs, QStringLiteral("ClientsArray")).items())
            if (dicLong(v.toDict(), QStringLiteral("ClientNo")) == no)
                return v.toDict();
        return Dict();
    }

    FirmWorld world;
    MemorySyncSecretStore secrets;
    ClSyncServer station;
    WorldDispatcher dispatcher;
};

} // namespace orv::test
