/*
 * Lists the modules that can be switched on and shows or hides menu items by them. An item carries
 * its module's key as a dynamic property, which is compared with the settings each time the menu
 * is about to open.
 */
#include "core/ui/TradeModules.h"

#include "core/record/PrefAccessors.h"

#include <QAction>
#include <QMenu>

namespace orv {

namespace {
constexpr char kModuleProperty[] = "tradeModule";
}

const QList<TradeModule> &tradeModules()
{
    static const QList<TradeModule> modules = {
        {"RadhandelModul", "Fahrradhandel (Pexo-Buchungen, 80003-Import, DTAUS, BAG-Abrechnung, Aufnäher)"},
        {"MischungenModul", "Mischungen (Bundles aus Komponenten, Übersicht für Brenkow)"},
        {"VerlagModul", "Verlag und Buchhandlung (Inventur-Listen)"},
        {"PramselModul", "Druckerei (Druckauftrags-Kalkulation der Druckpositionen, Druckartikel)"},
    };
    return modules;
}

bool tradeModuleOn(const char *key) { return prefBool(QString::fromLatin1(key), false); }

void setTradeModule(QAction *item, const char *key)
{
    if (item)
        item->setProperty(kModuleProperty, QByteArray(key));
}

void showTradeModuleItems(QMenu *menu)
{
    if (!menu)
        return;
    // Items without a module key keep their visibility. Submenus are walked even below a hidden
    // item.
    for (QAction *a : menu->actions()) {
        const QByteArray module = a->property(kModuleProperty).toByteArray();
        if (!module.isEmpty())
            a->setVisible(tradeModuleOn(module.constData()));
        if (a->menu() && a->menu() != menu)
            showTradeModuleItems(a->menu());
    }
}

void followTradeModules(QMenu *menu)
{
    if (!menu)
        return;
    showTradeModuleItems(menu);
    // The menu is also the connection's context, so the connection ends with it. Calling this
    // twice for a menu would connect it twice.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { showTradeModuleItems(menu); });
}

} // namespace orv
