#pragma once
// The two maintenance lists of the network: the open connections of the
// firm's station and the stations the discovery found. Both only show;
// they follow the network while they are open. The update check's menu
// item chosen with Alt held opens them.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClApp;

// The list windows' common part: read-only, no toolbar items, the rows made
// anew from the network's state whenever it changes.
class ClNetworkListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClNetworkListbox(const QString &module);
    // Opens (or raises) the window on the current rows.
    void openList();
    // Makes the rows anew when the window is open.
    void redraw();

    QStringList toolbarDefaultItemIdentifiers() const override { return {}; }
    QStringList toolbarAllowedItemIdentifiers() const override { return {}; }
    bool shouldEditTableColumn(const QString &, qsizetype) const override { return false; }
    bool validateMenuItem(const QAction *) const override { return false; }

protected:
    virtual Array rows() const = 0;
    // The list's set-up, which asks the subclass for its columns: called
    // at the end of the subclass's constructor, when its overrides count.
    void setUpList(const QString &title);
};

// One row per connection: peer name, its number (negative until accepted),
// address, instance id and the connection's identity.
class ClConnectionListbox final : public ClNetworkListbox {
    Q_OBJECT
public:
    ClConnectionListbox();
    QList<ColumnDef> tableColumns() const override;

protected:
    Array rows() const override;
};

// One row per station found: name, number, address, instance id and the
// service's identity.
class ClBonjourListbox final : public ClNetworkListbox {
    Q_OBJECT
public:
    ClBonjourListbox();
    QList<ColumnDef> tableColumns() const override;

protected:
    Array rows() const override;
};

// Opens both windows (the application's outlets, made with its menus).
void openNetworkLists(ClApp &app);

} // namespace orv
