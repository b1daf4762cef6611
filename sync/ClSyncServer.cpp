#include "sync/ClSyncServer.h"

#include "core/log/Protocol.h"

namespace orv {

ClSyncServer::ClSyncServer(const QString &, const QString &, const QString &, int preferredPort) : port_(preferredPort)
{}

void ClSyncServer::startConnection()
{
    started_ = true;
    protocolLog("Sync: kein Netzwerkabgleich in dieser Version (Port %ld)", port_);
}

void ClSyncServer::stopConnection() { started_ = false; }

} // namespace orv
