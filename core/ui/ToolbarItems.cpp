/*
 * Keeps descriptions of toolbar items in a map and turns each into an action when a toolbar is
 * built. An item with a view becomes a widget action; otherwise it becomes a button with image,
 * handler and optional menu.
 */
#include "core/ui/ToolbarItems.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace orv {

ToolbarItem &toolbarItem(ToolbarItems &items, const QString &identifier, const QString &label, const QString &toolTip,
                         const QIcon &image, QWidget *view, std::function<void()> action, QMenu *submenu)
{
    ToolbarItem item;
    item.identifier = identifier;
    item.label = label;
    item.paletteLabel = label;
    item.toolTip = toolTip;
    item.image = image;
    item.view = view;
    item.action = std::move(action);
    item.submenu = submenu;
    // An item already under this identifier is replaced. The returned reference points into the
    // map, so changes made through it reach the stored item.
    items.insert(identifier, item);
    return items[identifier];
}

QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item)
{
    QAction *action = nullptr;
    if (item.view) {
        action = toolbar->addWidget(item.view);
        action->setText(item.label);
        item.view->setToolTip(item.toolTip);
    } else {
        action = toolbar->addAction(item.image, item.label);
        if (item.action) {
            // The handler is copied into the connection, so the button does not depend on the item
            // staying alive.
            const auto fn = item.action;
            QObject::connect(action, &QAction::triggered, toolbar, [fn] { fn(); });
        }
        if (item.submenu)
            action->setMenu(item.submenu);
    }
    action->setObjectName(item.identifier);
    action->setToolTip(item.toolTip);
    action->setIconText(item.label);
    return action;
}

} // namespace orv
