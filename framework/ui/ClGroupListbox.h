#pragma once
// The group list of a record file (contact groups, article groups): groups,
// condition groups and combinations in the "GroupArray" of the file's root.
// New and changed groups are marked for the other stations, deleted ones
// only flagged, and a new order made by dragging is passed on. The Escape
// key ends it like Cancel. The subclass gives the condition dialog with its
// field table, its own controls, and calls awakeFromNib().

#include "framework/ui/ClListbox.h"

#include <functional>

namespace orv {

class ClGroupListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClGroupListbox(const QString &modulName, QWidget *parent = nullptr);

    void filter_all(QObject *sender) override;
    // The list base's items with "NewCondition" after "New".
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

    // The record list rebuilds its group filter items.
    std::function<void()> onGroupsChanged;

protected:
    // Escape that reaches the window (the focus in the search field, on a
    // button or nowhere) ends it like Cancel, as in the table.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orv
