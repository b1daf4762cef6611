#pragma once
// The service discovery of the sync partners on the local network. Until
// the network layer exists it publishes and finds nothing.

#include "core/net/SyncInterfaces.h"

namespace orv {

class ClBonjour final : public DiscoveryService {
public:
    bool startBonjourServer() override;
    bool stopBonjourServer() override;
    void reconnect() override;
    bool running() const { return running_; }

private:
    bool running_ = false;
};

} // namespace orv
