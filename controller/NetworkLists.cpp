/*
 * Shows the network's state in two list windows, one for the sync server's connections and one for
 * the discovered stations. Both share one path: a subclass's rows() builds a fresh array of
 * dictionaries from the live state, and openList() or redraw() hands it to the list. Nothing is
 * written back to the network. Each constructor must name its module first and call setUpList()
 * last.
 */
#include "controller/NetworkLists.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "framework/RecordStore.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncConnection.h"
#include "sync/SyncGlobals.h"
#include "sync/SyncKeys.h"
#include "sync/SyncPass.h"

#include <QPushButton>

namespace orv {

namespace {

// Upper case without prefix or padding: 255 gives "FF". A negative id cast to quint64 shows as its
// two's complement, so -1 gives sixteen F.
QString hex(quint64 n) { return QString::number(n, 16).toUpper(); }

} // namespace

ClNetworkListbox::ClNetworkListbox(const QString &module) : ClListbox(module)
{
    noModal = true;
    noCancel = true;
    noSort = true;
    dropInputAtStop(QStringLiteral("zeigt nur das Netzwerk, wie es steht"));
}

void ClNetworkListbox::setUpList(const QString &title)
{
    awakeFromNib();
    cancelButton->hide();
    setWindowTitle(fmt("%@ / %@", g.displayName, title));
}

void ClNetworkListbox::openList() { openListbox(rows()); }

void ClNetworkListbox::redraw()
{
    // A closed window can skip the update, because openList() builds the rows anew anyway.
    if (!isVisible())
        return;
    store()->setData(rows());
    calcDisp(1);
}

ClConnectionListbox::ClConnectionListbox() : ClNetworkListbox(QStringLiteral("Connection"))
{
    setObjectName(QStringLiteral("connectionList"));
    setUpList(QStringLiteral("Netzwerk-Verbindungen"));
}

QList<ColumnDef> ClConnectionListbox::tableColumns() const
{
    // The first entry of each column is the key under which rows() stores the cell, so a key
    // changed here must change there too.
    return {{synckey::kClientName, QStringLiteral("Station"), true, 200},
            {synckey::kClientNo, QStringLiteral("Nr."), true, 50},
            {QStringLiteral("Address"), QStringLiteral("Adresse"), true, 130},
            {QStringLiteral("Id"), QStringLiteral("Kennung"), true, 90},
            {QStringLiteral("Connection"), QStringLiteral("Verbindung"), true, 120}};
}

Array ClConnectionListbox::rows() const
{
    Array rows = Array::make();
    // The cast gives null both without a server and for another implementation of the interface;
    // the list is then empty.
    const auto *station = dynamic_cast<const ClSyncServer *>(syncServer);
    if (!station)
        return rows;
    for (const SyncConnection *c : station->connections()) {
        const Dict row = Dict::make();
        // Station 7 shows as -7 until statusOk() holds, then as 7.
        setDicStr(row, synckey::kClientName, c->clientName());
        // Negative while the peer has not proven itself.
        setDicLong(row, synckey::kClientNo, c->statusOk() ? c->clientNo() : -c->clientNo());
        setDicStr(row, QStringLiteral("Address"), c->peerAddress());
        setDicStr(row, QStringLiteral("Id"), hex(quint64(c->syncId())));
        // The object's address tells apart two connections of the same station. It is kept as text
        // only, so a row left over after its connection is gone does no harm.
        setDicStr(row, QStringLiteral("Connection"), hex(quintptr(c)));
        rows.append(Value(row));
    }
    return rows;
}

ClBonjourListbox::ClBonjourListbox() : ClNetworkListbox(QStringLiteral("Bonjour"))
{
    setObjectName(QStringLiteral("bonjourList"));
    setUpList(QStringLiteral("Gefundene Stationen"));
}

QList<ColumnDef> ClBonjourListbox::tableColumns() const
{
    return {{synckey::kClientName, QStringLiteral("Station"), true, 200},
            {synckey::kClientNo, QStringLiteral("Nr."), true, 50},
            {QStringLiteral("IPv4"), QStringLiteral("IPv4"), true, 130},
            {QStringLiteral("Id"), QStringLiteral("Kennung"), true, 90},
            {QStringLiteral("NetService"), QStringLiteral("Dienst"), true, 70}};
}

Array ClBonjourListbox::rows() const
{
    Array rows = Array::make();
    for (const Value &v : syncG().bonjourPeers.items()) {
        const Dict peer = v.toDict();
        const Dict row = Dict::make();
        setDicStr(row, synckey::kClientName, dicString(peer, synckey::kClientName));
        // A peer without a number gets no entry in its row, which keeps "unknown" distinct from a
        // stored 0; the id below is handled the same way.
        if (dicHas(peer, synckey::kClientNo))
            setDicLong(row, synckey::kClientNo, dicLong(peer, synckey::kClientNo));
        setDicStr(row, QStringLiteral("IPv4"), dicString(peer, QStringLiteral("IPv4")));
        if (dicHas(peer, QStringLiteral("Id")))
            setDicStr(row, QStringLiteral("Id"), hex(quint64(dicLong(peer, QStringLiteral("Id")))));
        setDicStr(row, QStringLiteral("NetService"), hex(quint64(dicLong(peer, QStringLiteral("NetService")))));
        rows.append(Value(row));
    }
    return rows;
}

void openNetworkLists(ClApp &app)
{
    // Each outlet is tested on its own, so one missing window does not keep the other from
    // opening.
    if (app.ConnectionBox)
        app.ConnectionBox->openList();
    if (app.BonjourBox)
        app.BonjourBox->openList();
}

} // namespace orv
