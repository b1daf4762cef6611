/*
 * Answers the sleep query from the time since the last sync activity, and stops or restarts sync
 * and discovery around a sleep. Either service may be absent and is then skipped.
 */
#include "core/power/PowerCallback.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"

namespace orv {

namespace {
// Seconds beyond the 300 s of quiet: 300 s elapsed give 0, still a refusal, and 301 s give 1, the
// first to be allowed.
qint64 sleepDiff(Seconds1904 now, Seconds1904 lastSyncActivity) { return now - lastSyncActivity - 300; }
} // namespace

bool sleepRefused(Seconds1904 now, Seconds1904 lastSyncActivity) { return sleepDiff(now, lastSyncActivity) < 1; }

PowerAnswer powerCallback(PowerMessage message, DiscoveryService *bonjour)
{
    switch (message) {
    case PowerMessage::CanSystemSleep: {
        const qint64 diff = sleepDiff(nowSeconds(), g.lastSyncActivity);
        if (diff < 1) {
            protocolLog("CanSystemSleep? > Deny Sleep diff=%lld", diff);
            return PowerAnswer::Deny;
        }
        protocolLog("CanSystemSleep? > Allow Sleep diff=%lld", diff);
        return PowerAnswer::Allow;
    }
    case PowerMessage::SystemWillSleep:
        // Set before the connections stop, and cleared on waking before they start again.
        g.sleeping = true;
        protocolLog("SystemWillSleep");
        if (syncServer)
            syncServer->stopConnection();
        if (bonjour)
            bonjour->stopBonjourServer();
        sleepMs(2000);
        return PowerAnswer::Allow;
    case PowerMessage::SystemHasPoweredOn:
        protocolLog("SystemHasPoweredOn");
        g.sleeping = false;
        if (syncServer)
            syncServer->startConnection();
        if (bonjour)
            bonjour->startBonjourServer();
        return PowerAnswer::None;
    }
    return PowerAnswer::None;
}

} // namespace orv
