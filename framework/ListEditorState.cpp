/*
 * Counts the open editors per list identity, so a list opened twice stays marked until both have
 * closed.
 */
#include "framework/ListEditorState.h"

#include <QHash>

namespace orv {

namespace {
// Per list, how many editors have it open.
QHash<const void *, int> &openLists()
{
    static QHash<const void *, int> lists;
    return lists;
}
} // namespace

void setListOpenInEditor(const Array &entries, bool open)
{
    if (entries.isNull())
        return;
    QHash<const void *, int> &lists = openLists();
    const void *id = entries.identity();
    // A first open counts up from 0; a close without an open is ignored and adds no entry.
    if (open) {
        ++lists[id];
    } else if (lists.contains(id) && --lists[id] <= 0) {
        lists.remove(id);
    }
}

bool isListOpenInEditor(const Array &entries) { return !entries.isNull() && openLists().contains(entries.identity()); }

} // namespace orv
