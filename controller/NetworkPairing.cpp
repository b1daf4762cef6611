/*
 * Adds two commands to the network menu, one that shows the firm's pairing code on the server and
 * one that takes it on a client. Both fetch the running sync server through station() and check
 * its role before anything else, so the items can stay enabled on every machine and explain
 * themselves when chosen on the wrong one. A newly entered code takes effect through a restart of
 * the connection.
 */
#include "controller/NetworkPairing.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/ClEditName.h"
#include "sync/ClSyncServer.h"

#include <QLineEdit>
#include <QMenu>

namespace orv {

namespace {

// Null both when no sync server exists and when the present one is of another class; the callers
// treat the two alike, as a wrong role.
ClSyncServer *station() { return dynamic_cast<ClSyncServer *>(syncServer); }

} // namespace

void installPairingCodeItems(QMenu *networkMenu)
{
    QAction *show = networkMenu->addAction(QStringLiteral("Kopplungscode anzeigen …"));
    show->setObjectName(QStringLiteral("showPairingCode"));
    QObject::connect(show, &QAction::triggered, networkMenu, [] { showPairingCode(); });
    QAction *enter = networkMenu->addAction(QStringLiteral("Kopplungscode eingeben …"));
    enter->setObjectName(QStringLiteral("enterPairingCode"));
    QObject::connect(enter, &QAction::triggered, networkMenu, [] { enterPairingCode(); });
}

void showPairingCode()
{
    ClSyncServer *s = station();
    if (!s || s->role() != 1) {
        errorBox(QStringLiteral("Der Kopplungscode wird auf dem Server angezeigt; dieser Rechner ist nicht als Server "
                                "eingestellt."));
        return;
    }
    const QString code = s->pairingCode();
    // An empty code means there is none to hand out, so the reason is shown instead of a blank
    // code.
    if (code.isEmpty()) {
        errorBox(QStringLiteral("Es gibt keinen Kopplungscode: er konnte nicht im Schlüsselbund gespeichert werden."));
        return;
    }
    errorBox(fmt("Kopplungscode für den Netzwerkabgleich dieser Firma:||%@||Geben Sie ihn auf jedem Client im Menü "
                 "„Netzwerk“ unter „Kopplungscode eingeben …“ ein.",
                 code));
}

void enterPairingCode()
{
    ClSyncServer *s = station();
    // Clients have the roles from 2 up; 0 is no network and 1 the server.
    if (!s || s->role() < 2) {
        errorBox(
            QStringLiteral("Der Kopplungscode wird auf einem Client eingegeben; dieser Rechner ist nicht als Client "
                           "eingestellt."));
        return;
    }
    ClEditName dialog(true);
    dialog.window()->setWindowTitle(QStringLiteral("Kopplungscode des Servers"));
    dialog.nameField->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"));
    const QString typed = dialog.open(QString()).trimmed();
    // Nothing typed, or only blanks, counts as giving up: the stored code and the connection stay
    // untouched.
    if (typed.isEmpty())
        return;
    // A refused code ends here, before the connection is stopped, so a typing mistake does not
    // interrupt a running sync.
    if (!s->setPairingCode(typed)) {
        errorBox(
            QStringLiteral("Das ist kein gültiger Kopplungscode, oder er konnte nicht im Schlüsselbund gespeichert "
                           "werden.||Der Code hat 32 Buchstaben und Ziffern, in Vierergruppen."));
        return;
    }
    // The connection starts anew with the new secret.
    s->stopConnection();
    s->startConnection();
}

} // namespace orv
