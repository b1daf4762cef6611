#pragma once
// The trade modules a firm switches on in the settings (page "Module"; all
// off for a new firm). A menu item of a module shows only while its module
// is on: the item names its module, and the menu hides or shows its items
// each time it opens.

#include <QList>

class QAction;
class QMenu;

namespace orv {

struct TradeModule {
    const char *key;   // the firm's setting
    const char *title; // the switch's text on the settings page
};
const QList<TradeModule> &tradeModules();

bool tradeModuleOn(const char *key);
// The item belongs to the module (one of tradeModules()' keys).
void setTradeModule(QAction *item, const char *key);
// Shows the menu's module items whose module is on, hides the others (and
// those of its submenus).
void showTradeModuleItems(QMenu *menu);
// Keeps the menu's module items in step each time it opens.
void followTradeModules(QMenu *menu);

} // namespace orv
