#pragma once
// The steps every way of opening a record editor shares: one editor per
// record (a second opening raises the first), a new one placed beside the
// last editor of its kind and remembering how the last one was left, and
// non-modal editors deleting themselves when they end.

#include "core/Globals.h"
#include "framework/ui/EditorRegistry.h"

#include <QDialog>

namespace orv {

// The editor of that kind open on the record, or nullptr.
template <typename Editor> Editor *openEditorOf(const Dict &record)
{
    return qobject_cast<Editor *>(EditorRegistry::editorFor(record));
}

// Shows and raises the editor of that kind open on the record; nullptr
// when there is none.
template <typename Editor> Editor *raiseOpenEditorOf(const Dict &record)
{
    Editor *open = openEditorOf<Editor>(record);
    if (open) {
        open->show();
        open->raise();
        open->activateWindow();
    }
    return open;
}

// A new editor of that kind, 10 and 22 points off the last one of its kind.
// A non-modal one goes when it has ended; a modal one is the caller's.
template <typename Editor> Editor *newRecordEditor(bool modal)
{
    Editor *top = nullptr;
    for (ClDialog *d : EditorRegistry::openEditors())
        if (auto *e = qobject_cast<Editor *>(d))
            top = e;
    auto *editor = new Editor();
    editor->exitButton = qint8(g.lastExitButton);
    if (top)
        editor->move(top->pos() + QPoint(10, 22));
    if (!modal)
        QObject::connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
    return editor;
}

// After the opening: the editor that stays open, or nullptr when it was
// modal and has ended or refused to open (it is deleted then).
template <typename Editor> Editor *keptOpenEditor(Editor *editor, bool modal)
{
    if (modal || !editor->dialogIsOpen) {
        delete editor;
        return nullptr;
    }
    return editor;
}

} // namespace orv
