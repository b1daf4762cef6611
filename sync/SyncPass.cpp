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
// When numbers were last asked for while not connected (after the box).
quint64 lastNotConnectedAsk = 0;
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
    // One box for a run of numbers (an import asks for one per record):
    // again only after 10 s in which none was asked for.
    if (!what.isEmpty() && (!warnedNotConnected || msTimer() - lastNotConnectedAsk > 10000)) {
        warnedNotConnected = true;
        errorBox(fmt("Achtung!||Dieser Rechner ist zurzeit nicht mit dem Server verbunden.||%@ könnten doppelt "
                     "vergeben werden!",
                     what));
    }
    if (!what.isEmpty())
        lastNotConnectedAsk = msTimer();
    return false;
}

} // namespace orv
