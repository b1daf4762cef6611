/*
 * Keeps one list of the record editors for the whole process and searches it by record identity.
 * The list holds guarded pointers, so an editor destroyed without remove drops out at the next
 * access.
 */
#include "framework/ui/EditorRegistry.h"

#include "framework/ui/ClDialog.h"

#include <QPointer>

namespace orv {

namespace {

QList<QPointer<ClDialog>> &editors()
{
    static QList<QPointer<ClDialog>> list;
    // Runs at each access, so callers meet no null entries; an index into the list must not be
    // kept across calls.
    list.removeAll(nullptr);
    return list;
}

} // namespace

ClDialog *EditorRegistry::editorFor(const Dict &record)
{
    if (!record)
        return nullptr;
    // Being registered is not enough: an editor whose dialog is closed does not count.
    for (const QPointer<ClDialog> &e : editors())
        if (e->dialogIsOpen && e->aktDic.same(record))
            return e;
    return nullptr;
}

bool EditorRegistry::raiseEditorFor(const Dict &record)
{
    ClDialog *e = editorFor(record);
    if (!e)
        return false;
    e->show();
    e->raise();
    e->activateWindow();
    return true;
}

void EditorRegistry::add(ClDialog *editor)
{
    if (!editors().contains(editor))
        editors().append(editor);
}

void EditorRegistry::remove(const ClDialog *editor)
{
    editors().removeIf([editor](const QPointer<ClDialog> &e) { return e == editor; });
}

QList<ClDialog *> EditorRegistry::openEditors()
{
    QList<ClDialog *> list;
    for (const QPointer<ClDialog> &e : editors())
        list << e.data();
    return list;
}

QPoint EditorRegistry::cascadeFrom(const QPoint &origin)
{
    const QList<QPointer<ClDialog>> &list = editors();
    // Starts from the editor added last and passes over hidden ones.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i)->isVisible())
            return list.at(i)->pos() + QPoint(22, 22);
    return origin;
}

} // namespace orv
