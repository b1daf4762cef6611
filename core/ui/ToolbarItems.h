#pragma once
// The prepared toolbar items of the list windows: each list keeps them by
// identifier and makes the actions of its toolbar from them.

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace orv {

struct ToolbarItem {
    QString identifier;
    QString label;
    QString paletteLabel;
    QString toolTip;
    QIcon image;            // shown when there is no view
    QPointer<QWidget> view; // a search field, a pop-up or an action menu
    std::function<void()> action;
    QPointer<QMenu> submenu; // menu form of the item
};

using ToolbarItems = QMap<QString, ToolbarItem>;

// Prepares an item under its identifier and returns it.
ToolbarItem &toolbarItem(ToolbarItems &items, const QString &identifier, const QString &label, const QString &toolTip,
                         const QIcon &image, QWidget *view, std::function<void()> action, QMenu *submenu = nullptr);

// Puts a prepared item into a toolbar: a widget action for a view, else a
// button with the image. The action's object name is the identifier.
QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item);

} // namespace orv
