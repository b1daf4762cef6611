#include "sync/SyncPass.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

namespace orv {

bool syncCountsChanged = false;
bool serverAddressFound = false;

namespace {
SyncPassStandIn standIn;
}

void setSyncPassStandIn(SyncPassStandIn s) { standIn = std::move(s); }

qint64 connectedCount() { return standIn.connectedCount ? standIn.connectedCount() : 0; }

qint64 sendSyncAll()
{
    const qint64 sent = standIn.sendSyncAll ? standIn.sendSyncAll() : 0;
    g.syncNow = false;
    return sent;
}

void checkAnzChanged(bool) {}

void setNetworkMenu(bool, bool) {}

void updateActiveClients()
{
    // On the server every partner station from 2 on; on a client the server.
    const qint64 role = prefLong(QStringLiteral("ClientServer"), 0);
    IndexSet set = IndexSet::make();
    if (role == 1) {
        for (const Value &v : prefArray(QStringLiteral("ClientsArray")).items()) {
            const qint64 no = dicLong(v.toDict(), QStringLiteral("ClientNo"));
            if (no >= 2)
                set.add(no);
        }
    } else if (role >= 2) {
        set.add(1);
    }
    if (role > 0)
        setPrefValue(QStringLiteral("ActiveClientsSet"), Value(set));
}

} // namespace orv
