#pragma once
// Which record editors are open, by record (identity of the dictionary).
// A record has at most one editor: a second opening raises the first.
// New non-modal editors are cascaded from the last one opened. Editors
// leave the registry when they close (or are destroyed).

#include "core/record/Value.h"

#include <QList>
#include <QPoint>

namespace orv {

class ClDialog;

class EditorRegistry {
public:
    // The open editor of that record, or none.
    static ClDialog *editorFor(const Dict &record);
    // Raises the record's open editor; false when it has none.
    static bool raiseEditorFor(const Dict &record);
    static void add(ClDialog *editor);
    static void remove(const ClDialog *editor);
    static QList<ClDialog *> openEditors();
    // Where the next editor goes: 22 points right and down of the last.
    static QPoint cascadeFrom(const QPoint &origin);
};

} // namespace orv
