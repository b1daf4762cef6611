#pragma once
// The network menu of the menu bar: its title counts the accepted
// connections and the records still to send, one item per partner shows
// its state (a green or red mark: the menu bar does not colour titles) and
// reconnects (client) or removes (server) the partner; "Abgleichdaten
// löschen" (Master mode only) throws away every pending change.

#include <QString>
#include <QtGlobal>

class QMenu;

namespace orv {

class ClApp;

// "[n]Netzwerk Server(3/1)": accepted connections, the role ("Server",
// "Client n"), and the unsent/open sums ("(unsent/open)" when some are
// open, "(unsent)" when only unsent ones, else nothing).
QString networkMenuTitle(qint64 role, qint64 connected, qint64 unsent, qint64 open);

// Sets the network views' menu hook and connects the menu's commands and
// the update check's Alt path to the two network lists.
void installNetworkMenu(ClApp &app);

// Rebuilds the partner items (with rebuild) and the title; with redraw the
// menu bar is repainted, at most every 500 ms.
void rebuildNetworkMenu(ClApp &app, bool rebuild, bool redraw);

// A partner item chosen: the client connects anew; the server asks and
// removes the partner from "ClientsArray".
void changeClientActive(ClApp &app, qsizetype clientIndex);

// Asks, then clears the sync marks of every store.
void clearSyncFlags(ClApp &app);

} // namespace orv
