#pragma once
// Stations for the sync tests: each with its own preferences, identity and
// secret in memory, so that several run in one process.

#include "core/record/Accessors.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncConnection.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncDispatcher.h"
#include "sync/SyncSecretStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <vector>

namespace orv::test {

// Takes every data block and answer; answers data blocks with `result`.
struct RecordingDispatcher final : SyncDispatcher {
    int receiveSyncAll(SyncConnection &, const SyncBlockHeader &header, const Dict &data) override
    {
        received.push_back({header, data});
        return isAnswerBef(header.bef) ? SyncNoAnswer : result;
    }
    struct Entry {
        SyncBlockHeader header;
        Dict data;
    };
    std::vector<Entry> received;
    int result = SyncApplied;
};

struct TestStation {
    TestStation(qint64 role, const QByteArray &secret, const QString &name, qint64 id)
        : station(QString(), QString(), QString(), 0)
    {
        prefs = Dict::make();
        setDicLong(prefs, QStringLiteral("ClientServer"), role);
        station.setPreferences(prefs);
        station.setIdentity(name, id);
        station.setListenAddress(QHostAddress::LocalHost);
        secrets.secret = secret;
        station.setSecretStore(&secrets);
        station.setDispatcher(&dispatcher);
    }
    ~TestStation() { station.stopConnection(); }
    // A client aimed at a server on this machine.
    void aimAt(quint16 port)
    {
        setDicLong(prefs, QStringLiteral("ConnectionTyp"), 1);
        setDicStr(prefs, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1"));
        setDicLong(prefs, QStringLiteral("TcpPort"), port);
    }
    qint64 online(qint64 clientNo) const
    {
        for (const Value &v : dicArray(prefs, QStringLiteral("ClientsArray")).items())
            if (dicLong(v.toDict(), QStringLiteral("ClientNo")) == clientNo)
                return dicLong(v.toDict(), QStringLiteral("Online"));
        return -1;
    }

    Dict prefs;
    MemorySyncSecretStore secrets;
    RecordingDispatcher dispatcher;
    ClSyncServer station;
};

// Runs the event loop until `done` or the time is up (real time: sockets).
template <typename Done> bool pumpUntil(Done done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace orv::test
