#pragma once
// The firm's sync endpoint: the listening server on the server station, the
// connection to it on a client. Until the network layer exists this
// endpoint starts nothing: a firm works alone.

#include "core/net/SyncInterfaces.h"

#include <QString>

namespace orv {

class ClSyncServer final : public SyncEndpoint {
public:
    ClSyncServer(const QString &domain, const QString &type, const QString &name, int preferredPort);

    void startConnection() override;
    void stopConnection() override;
    bool started() const { return started_; }

private:
    int port_;
    bool started_ = false;
};

} // namespace orv
