#pragma once
// The pairing code in the network menu, the least a firm needs to set up
// its network until the preferences window chooses the role: the server
// shows the firm's code, a client takes it and connects anew.

class QMenu;

namespace orv {

// Adds "Kopplungscode anzeigen …" and "Kopplungscode eingeben …".
void installPairingCodeItems(QMenu *networkMenu);
void showPairingCode();
void enterPairingCode();

} // namespace orv
