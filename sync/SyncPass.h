#pragma once
// What the main timer, saving and quitting drive of the synchronisation:
// the accepted connections, one sync pass, the recount of unsent records,
// the network menu and the two flags the sync layer raises for the timer.
// Until the network layer exists a firm works alone: nothing is connected
// and a pass sends nothing. Tests put their own connection count and pass
// in place through setSyncPassStandIn.

#include "core/record/SyncMarks.h"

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
// Rebuilds (and redraws) the network status menu.
void setNetworkMenu(bool rebuild, bool redraw);
// Recomputes "ActiveClientsSet" from the network role.
void updateActiveClients();
// True when numbers may be handed out: not on a client that is cut off
// from its server (preference "WarnNotConnected"); then, with a text, the
// user is warned at most every 10 seconds.
bool warnNotConnected(const QString &what);

struct SyncPassStandIn {
    std::function<qint64()> connectedCount;
    std::function<qint64()> sendSyncAll;
};
// Replaces the connection count and the pass (tests); empty members keep the defaults.
void setSyncPassStandIn(SyncPassStandIn standIn);

} // namespace orv
