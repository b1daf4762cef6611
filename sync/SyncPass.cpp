#include "sync/SyncPass.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/net/SyncInterfaces.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "sync/SyncStores.h"

namespace orv {

bool serverAddressFound = false;

namespace {
quint64 lastNotConnectedWarning = 0;
bool warnedNotConnected = false;
} // namespace

qint64 connectedCount() { return syncServer ? syncServer->connectedCount() : 0; }

qint64 sendSyncAll()
{
    const qint64 sent = syncServer ? syncServer->sendSyncAll() : 0;
    g.syncNow = false;
    return sent;
}

void checkAnzChanged(bool second)
{
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        return;
    recountAllStores(prefs, second);
    syncCountsChanged = true;
}

NetworkViews &networkViews()
{
    static NetworkViews views;
    return views;
}

void setNetworkMenu(bool rebuild, bool redraw)
{
    if (networkViews().networkMenu)
        networkViews().networkMenu(rebuild, redraw);
}

void redrawConnectionListbox()
{
    if (networkViews().connectionList)
        networkViews().connectionList();
}

void redrawBonjourListbox()
{
    if (networkViews().peerList)
        networkViews().peerList();
}

void updateActiveClients()
{
    // The first readers store the defaults.
    prefLong(QStringLiteral("ClientServer"), 0);
    prefArray(QStringLiteral("ClientsArray"));
    updateActiveClients(prefs);
}

void updateActiveClients(const Dict &p)
{
    // On the server every partner station from 2 on; on a client the server.
    const qint64 role = dicLong(p, QStringLiteral("ClientServer"));
    IndexSet set = IndexSet::make();
    if (role == 1) {
        for (const Value &v : dicArray(p, QStringLiteral("ClientsArray")).items()) {
            const qint64 no = dicLong(v.toDict(), QStringLiteral("ClientNo"));
            if (no >= 2)
                set.add(no);
        }
    } else if (role >= 2) {
        set.add(1);
    }
    if (role > 0)
        setDicObject(p, QStringLiteral("ActiveClientsSet"), Value(set));
}

bool warnNotConnected(const QString &what)
{
    if (prefLong(QStringLiteral("ClientServer"), 0) < 2 || !prefBool(QStringLiteral("WarnNotConnected"), true) ||
        connectedCount() > 0)
        return true;
    const quint64 now = msTimer();
    if (!what.isEmpty() && (!warnedNotConnected || now - lastNotConnectedWarning > 10000)) {
        warnedNotConnected = true;
        lastNotConnectedWarning = now;
        errorBox(fmt("Achtung!||Dieser Rechner ist zurzeit nicht mit dem Server verbunden.||%@ könnten doppelt "
                     "vergeben werden!",
                     what));
    }
    return false;
}

} // namespace orv
