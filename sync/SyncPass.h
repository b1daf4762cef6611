#pragma once
// What the main timer, saving and quitting drive of the synchronisation:
// the accepted connections, one sync pass, the recount of unsent records,
// the network menu and the two flags the sync layer raises for the timer.
// They ask the firm's sync endpoint (`syncServer`); a firm that works
// alone has none: nothing is connected and a pass sends nothing.

#include "core/record/SyncMarks.h"
#include "core/record/Value.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace orv {

// Set when discovery learnt the server's address; a client without a
// connection connects at the next timer pass.
extern bool serverAddressFound;

// Open connections whose peer was accepted.
qint64 connectedCount();
// One sync pass over all stores; the number of blocks sent. Clears syncNow.
qint64 sendSyncAll();
// Recounts the unsent records per station ("Unsync", "AnzUnsyncTO", with
// the flag "AnzUnsyncTO2"); nothing when the firm works alone.
void checkAnzChanged(bool timeouts);
// The windows that show the network's state, set by the start-up: the
// network menu of the menu bar and the lists of connections and of the
// stations found.
struct NetworkViews {
    std::function<void(bool rebuild, bool redraw)> networkMenu;
    std::function<void()> connectionList;
    std::function<void()> peerList;
};
NetworkViews &networkViews();
// Rebuilds (and redraws) the network status menu.
void setNetworkMenu(bool rebuild, bool redraw);
// Recompute and redraw the lists when their windows are open.
void redrawConnectionListbox();
void redrawBonjourListbox();
// Recomputes "ActiveClientsSet" from the network role (of the program's
// preferences, or of a station's own).
void updateActiveClients();
void updateActiveClients(const Dict &prefs);
// True when numbers may be handed out: not on a client that is cut off
// from its server (preference "WarnNotConnected"); then, with a text, the
// user is warned at most every 10 seconds.
bool warnNotConnected(const QString &what);

} // namespace orv
