#include "sync/ClBonjour.h"

#include "core/Globals.h"
#include "sync/SyncGlobals.h"

namespace orv {

bool ClBonjour::startBonjourServer()
{
    syncG().bonjourPeers = Array::make();
    running_ = true;
    return true;
}

bool ClBonjour::stopBonjourServer()
{
    running_ = false;
    return true;
}

void ClBonjour::reconnect()
{
    stopBonjourServer();
    startBonjourServer();
}

} // namespace orv
