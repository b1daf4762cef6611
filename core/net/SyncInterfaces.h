#pragma once
// What the application core drives of the network synchronisation: the
// firm's sync endpoint (server or client connection) and the service
// discovery. The sync subsystem implements them; the core only starts and
// stops them (firm start, power events, quit).

#include <QString>
#include <QtGlobal>

namespace orv {

// The firm's sync port when the preference "TcpPort" names none.
inline constexpr int kDefaultSyncPort = 46411;

class SyncEndpoint {
public:
    virtual ~SyncEndpoint() = default;
    virtual void startConnection() = 0;
    virtual void stopConnection() = 0;
    // The main timer's tick: closes connections whose peer did not prove
    // itself in time.
    virtual void timer() {}
    // Open connections, accepted or not (a client's one under way included).
    virtual qsizetype openConnectionCount() const { return 0; }
    // Open connections whose peer was accepted.
    virtual qint64 connectedCount() const { return 0; }
    // One sync pass over all stores; the number of blocks sent.
    virtual qint64 sendSyncAll() { return 0; }
    // Records taken from peers that only the receive journal holds until
    // the data files are saved: a save then writes every data file, and
    // tells the count it started with once it is complete.
    virtual qint64 receivedSinceSave() const { return 0; }
    virtual void receivedSaved(qint64 count) { (void)count; }
    // The journal file (a name in `folder`) that a save holding the
    // `count` records received so far makes obsolete: the save removes it
    // with its commit. Empty when the journal must stay (records came in
    // since, it could not be read, or its records still wait for the
    // stations they go to).
    virtual QString receivedJournalFolded(const QString &folder, qint64 count) const
    {
        (void)folder, (void)count;
        return {};
    }
};

class DiscoveryService {
public:
    virtual ~DiscoveryService() = default;
    virtual bool startBonjourServer() = 0;
    virtual bool stopBonjourServer() = 0;
    virtual void reconnect() = 0;
};

} // namespace orv
