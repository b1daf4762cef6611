#pragma once
// What the application core drives of the network synchronisation: the
// firm's sync endpoint (server or client connection) and the service
// discovery. The sync subsystem implements them; the core only starts and
// stops them (firm start, power events, quit).

namespace orv {

// The firm's sync port when the preference "TcpPort" names none.
inline constexpr int kDefaultSyncPort = 46411;

class SyncEndpoint {
public:
    virtual ~SyncEndpoint() = default;
    virtual void startConnection() = 0;
    virtual void stopConnection() = 0;
};

class DiscoveryService {
public:
    virtual ~DiscoveryService() = default;
    virtual bool startBonjourServer() = 0;
    virtual bool stopBonjourServer() = 0;
    virtual void reconnect() = 0;
};

} // namespace orv
