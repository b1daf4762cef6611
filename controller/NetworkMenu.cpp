/*
 * Fills the network menu from the settings "ClientServer" and "ClientsArray" and carries out its
 * commands. installNetworkMenu has to run first: it sets the hooks through which other code asks
 * for an update, then builds the menu once. From there rebuildNetworkMenu reads the partners
 * afresh at each call, makes their items if asked to, and passes the sums to networkMenuTitle.
 * Choosing a partner leads to changeClientActive, which ends in another rebuild, so items and
 * settings stay in step.
 */
#include "controller/NetworkMenu.h"

#include "controller/NetworkLists.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "sync/SyncKeys.h"
#include "sync/SyncPass.h"
#include "sync/SyncStores.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace orv {

namespace {

const QString kPartnerItem = QStringLiteral("partnerItem");
constexpr int kIconSize = 20;
// The msTimer() reading at the last menu bar repaint. It is shared by all calls of
// rebuildNetworkMenu, which use it to space the repaints.
quint64 lastRedraw_ms = 0;

const QColor kConnectedColor = QColor::fromRgbF(0, 0.7f, 0);
const QColor kNotConnectedColor = Qt::red;

// The texts begin with a blank because they are put directly behind the partner's name. The range
// check keeps a stored number outside 0 to 3 from reading past the array; such a number gives no
// text.
QString stateText(qint64 online)
{
    static const char *const texts[] = {"", " Online", " Verbunden", " Timeout"};
    return online >= 0 && online <= 3 ? QString::fromLatin1(texts[online]) : QString();
}

// Gives an empty text for a partner without a "LastSyncTime". Otherwise the time is turned into
// local time and written in German form, whatever the system's locale.
QString lastSyncText(const Dict &partner)
{
    if (!dicHas(partner, QStringLiteral("LastSyncTime")))
        return QString();
    const QDateTime when = dicDate(partner, QStringLiteral("LastSyncTime")).toDateTime().toLocalTime();
    return QLocale(QLocale::German).toString(when, QStringLiteral("dd.MM.yy HH:mm"));
}

// The partner's picture (or a neutral face) with its state mark.
QIcon partnerIcon(const Dict &partner, bool connected)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Missing or unreadable picture data gives a null image, which leads to the drawn face below
    // instead of an empty icon.
    const QImage image = QImage::fromData(dicObject(partner, QStringLiteral("Image")).toData());
    if (!image.isNull())
        p.drawImage(QRect(0, 0, kIconSize, kIconSize),
                    image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QRectF(6, 1, 8, 8));
        // QPainter counts angles in sixteenths of a degree, so 180 * 16 is a half circle. Of the
        // 18 pixel high rectangle starting at y = 10 only the upper half is filled, which makes
        // the shoulders below the head.
        p.drawPie(QRectF(2, 10, 16, 18), 0, 180 * 16);
    }
    // The mark is drawn last so that it lies over the picture, in the lower right corner; the
    // white outline sets it off from a picture of similar colour.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(connected ? kConnectedColor : kNotConnectedColor);
    p.drawEllipse(QRectF(11, 11, 8, 8));
    // The painter has to let go of the pixmap before the icon is made from it.
    p.end();
    return QIcon(pixmap);
}

// Finds the items by the property "networkPartner", not by their text or place. The separator and
// the "Kein Netzwerk aktiv" line carry it too, so a rebuild removes them along with the partners.
// The result is a list of its own, which lets the caller take actions out of the menu while
// walking through it.
QList<QAction *> partnerItems(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *a : menu->actions())
        if (a->property("networkPartner").isValid())
            items << a;
    return items;
}

} // namespace

// Role 0 returns at once and ignores the counts. For example, role 3 with 1 connection, 4 unsent
// and 0 open gives "[1]Netzwerk Client 3(4)" in the untranslated form; with 2 open the end becomes
// "(4/2)".
QString networkMenuTitle(qint64 role, qint64 connected, qint64 unsent, qint64 open)
{
    if (role == 0)
        return QStringLiteral("Netzwerk");
    QString counts;
    if (open != 0)
        counts = fmt("(%ld/%ld)", unsent, open);
    else if (unsent != 0)
        counts = fmt("(%ld)", unsent);
    const QString roleText = role == 1 ? QStringLiteral("Server") : fmt("Client %ld", role);
    return fmt(localized("[%ld]Netzwerk %@%@"), connected, roleText, counts);
}

void rebuildNetworkMenu(ClApp &app, bool rebuild, bool redraw)
{
    QMenu *menu = app.netzwerkMenu;
    if (!menu)
        return;
    if (rebuild)
        for (QAction *a : partnerItems(menu)) {
            menu->removeAction(a);
            // Deletion is put off to the event loop because this can run inside the triggered
            // signal of the very item being removed, by way of changeClientActive.
            a->deleteLater();
        }
    // Taken after the old partner items are gone, so in a rebuild this is the first lasting entry.
    // New items go in before it, which keeps them at the top in the order of the array. In an
    // empty menu it is null, and insertAction then appends.
    QAction *first = menu->actions().value(0);
    const auto insert = [&](const QString &title) {
        auto *item = new QAction(title, menu);
        item->setProperty("networkPartner", true);
        menu->insertAction(first, item);
        return item;
    };
    const qint64 role = prefLong(QStringLiteral("ClientServer"), 0);
    qint64 unsentSum = 0, openSum = 0;
    if (role == 0) {
        if (rebuild)
            insert(localized("Kein Netzwerk aktiv"))->setEnabled(false);
    } else {
        const Array clients = prefArray(QStringLiteral("ClientsArray"));
        for (qsizetype i = 0; i < clients.count(); ++i) {
            const Dict c = clients.at(i).toDict();
            const qint64 no = dicLong(c, synckey::kClientNo);
            // The server lists the stations numbered 2 and up; a client lists just station 1, the
            // server.
            if (role == 1 ? no <= 1 : no != 1)
                continue;
            const qint64 unsent = dicLong(c, QStringLiteral("Unsync"));
            // The smaller of the two counters is taken as open: 5 and 3 count as 3.
            const qint64 open = std::min(dicLong(c, QStringLiteral("AnzUnsyncTO")),
                                         dicLong(c, QStringLiteral("AnzUnsyncTO2")));
            unsentSum += unsent;
            openSum += open;
            // The sums above are needed for the title in either case. Without rebuild the loop
            // only adds up, and the existing items keep their old text and icon.
            if (!rebuild)
                continue;
            const qint64 online = dicLong(c, QStringLiteral("Online"));
            QAction *item = insert(fmt("%ld %@%@", no, dicString(c, QStringLiteral("ClientName")), stateText(online)) +
                                   fmt(localized(" (%ld/%ld Letzter Sync: %@)"), unsent, open, lastSyncText(c)));
            item->setObjectName(fmt("partner%ld", no));
            // Only state 2, " Verbunden", gets the green mark; the other states, " Online" and "
            // Timeout" among them, get the red one.
            item->setIcon(partnerIcon(c, online == 2));
            item->setData(qint64(i));
            // The item remembers the position in "ClientsArray", not the station number. After an
            // entry is added, removed or moved the items must be rebuilt, or a click would reach
            // the wrong partner.
            QObject::connect(item, &QAction::triggered, menu, [&app, i] { changeClientActive(app, i); });
        }
    }
    // A separator is added only when partner items stand above a lasting entry that is not a
    // separator itself. It gets the same property as the partners, otherwise each rebuild would
    // leave one more behind.
    if (rebuild && first && !partnerItems(menu).isEmpty() && !first->isSeparator()) {
        auto *separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("networkPartner", true);
        menu->insertAction(first, separator);
    }
    const qint64 connected = syncServer ? syncServer->connectedCount() : 0;
    menu->setTitle(networkMenuTitle(role, connected, unsentSum, openSum));
    // The title is already set here; only the forced repaint is held back. After a repaint at 1000
    // one at 1500 is skipped and one at 1501 goes through. A skipped repaint is not made up for
    // later.
    if (redraw && app.menuBar && msTimer() > lastRedraw_ms + 500) {
        lastRedraw_ms = msTimer();
        app.menuBar->update();
    }
}

// The index counts only for role 1; a client has one server to reach and ignores it. Role 0
// changes nothing and just rebuilds the menu.
void changeClientActive(ClApp &app, qsizetype clientIndex)
{
    const qint64 role = prefLong(QStringLiteral("ClientServer"), 0);
    if (role >= 2) {
        if (syncServer) {
            // Open connections are closed first, so that the start below makes a new one instead
            // of adding to them.
            if (syncServer->openConnectionCount() > 0)
                syncServer->stopConnection();
            syncServer->startConnection();
        }
    } else if (role == 1) {
        Array clients = prefArray(QStringLiteral("ClientsArray"));
        // The index comes from a menu item and may be older than the list, so it is checked before
        // use.
        if (clientIndex < 0 || clientIndex >= clients.count())
            return;
        // Read before the removal, since both the question and the protocol line need the name.
        const QString name = dicString(clients.at(clientIndex).toDict(), QStringLiteral("ClientName"));
        if (askBox(fmt(localized("%@ wirklich entfernen?|Datensätze werden dann nicht mehr mit %@ synchronisiert!"),
                       name, name),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja")) == 2) {
            protocolInfo("Netzwerk: Station %@ aus der Liste der Partner entfernt", name);
            clients.removeAt(clientIndex);
            // Comes after the removal so that it works on the shortened list.
            updateActiveClients();
        }
    }
    rebuildNetworkMenu(app, true, true);
}

void clearSyncFlags(ClApp &app)
{
    // Anything but the answer 2, the "Ja" button, leaves all marks as they are.
    if (askBox(localized("Die Abgleichdaten aller nicht vollständig synchronisierten Datensätze löschen?"),
               QStringLiteral("Nein"), QString(), QStringLiteral("Ja")) != 2)
        return;
    protocolInfo("Netzwerk: Abgleichdaten aller Datensätze gelöscht");
    clearAllStoresSyncData();
    // The counts in the items and the title are out of date after the clearing, so both are made
    // again.
    rebuildNetworkMenu(app, true, true);
}

void installNetworkMenu(ClApp &app)
{
    // The hooks and the connections below keep a reference to app, so app has to outlive their
    // use. The two list boxes are looked up at each call, and a call while a box does not exist
    // does nothing.
    networkViews().networkMenu = [&app](bool rebuild, bool redraw) { rebuildNetworkMenu(app, rebuild, redraw); };
    networkViews().connectionList = [&app] {
        if (app.ConnectionBox)
            app.ConnectionBox->redraw();
    };
    networkViews().peerList = [&app] {
        if (app.BonjourBox)
            app.BonjourBox->redraw();
    };
    app.openNetworkLists = [&app] { openNetworkLists(app); };
    // The same lists as the update check's item with Alt: the desktop's
    // window manager takes Alt+click for itself.
    if (app.netzwerkMenu) {
        QAction *lists = app.netzwerkMenu->addAction(QStringLiteral("Verbindungen und Stationen …"));
        lists->setObjectName(QStringLiteral("openNetworkLists"));
        QObject::connect(lists, &QAction::triggered, app.netzwerkMenu, [&app] { openNetworkLists(app); });
    }
    if (app.clearSyncMenuItem) {
        app.clearSyncMenuItem->setObjectName(QStringLiteral("clearSyncFlags"));
        QObject::connect(app.clearSyncMenuItem, &QAction::triggered, &app, [&app] { clearSyncFlags(app); });
    }
    // Runs last, when the lists item is already in the menu and the partner items can be placed
    // above the lasting entries.
    rebuildNetworkMenu(app, true, false);
}

} // namespace orv
