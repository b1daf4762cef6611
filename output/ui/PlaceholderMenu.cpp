/*
 * Builds a menu from the placeholder table: categories become submenus, entries become items, and
 * a triggered item calls the callback with its placeholder.
 */
#include "output/ui/PlaceholderMenu.h"

#include "core/locale/Localizable.h"
#include "output/engine/PlaceholderTable.h"

#include <QMenu>

namespace orv {

QMenu *makePlaceholderMenu(QWidget *parent, const std::function<void(const QString &)> &insert)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("placeholderMenu"));
    for (const PlaceholderCategory &category : placeholderTable()) {
        QMenu *sub = menu->addMenu(category.title);
        sub->setObjectName(category.title);
        for (const QString &entry : category.entries) {
            // The tab puts the description in the shortcut column, aligned.
            QAction *item = sub->addAction(localized(entry));
            const QString placeholder = placeholderOfEntry(entry);
            item->setEnabled(!placeholder.isEmpty());
            // Each item holds its own copies of insert and placeholder, because the caller's
            // reference and the loop variable may end before a click.
            QObject::connect(item, &QAction::triggered, menu, [insert, placeholder] { insert(placeholder); });
        }
    }
    return menu;
}

} // namespace orv
