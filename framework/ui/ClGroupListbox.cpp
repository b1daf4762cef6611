/*
 * Sets a list up for record groups, with the filter popup, deletion by flag and a condition
 * button, and lets filter_all() and plain Escape end it through cancel().
 */
#include "framework/ui/ClGroupListbox.h"

#include "framework/RecordStore.h"

#include <QKeyEvent>

namespace orv {

ClGroupListbox::ClGroupListbox(const QString &name, QWidget *parent) : ClListbox(name, parent)
{
    groupList = true;
    syncOrder = true;
    store()->setDeleteFlag = true;
}

void ClGroupListbox::filter_all(QObject *) { cancel(); }

void ClGroupListbox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    ClListbox::keyPressEvent(event);
}

QStringList ClGroupListbox::toolbarDefaultItemIdentifiers() const
{
    QStringList items = ClListbox::toolbarDefaultItemIdentifiers();
    // With "New" at index 0 the item goes to 1; were "New" absent, indexOf() gives -1 and it goes
    // first.
    items.insert(items.indexOf(QStringLiteral("New")) + 1, QStringLiteral("NewCondition"));
    return items;
}

QStringList ClGroupListbox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

} // namespace orv
