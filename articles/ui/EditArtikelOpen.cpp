#include "articles/ui/EditArtikelOpen.h"

#include "articles/ui/ClEditArtikel.h"
#include "core/Globals.h"
#include "framework/ui/EditorRegistry.h"

namespace orv {

ClEditArtikel *editArtikelFor(const Dict &article)
{
    return qobject_cast<ClEditArtikel *>(EditorRegistry::editorFor(article));
}

ClEditArtikel *openEditArtikel(ClArtikelWindow *list, const Dict &article, qint64 dispPos, bool isNew, bool modal)
{
    if (!article)
        return nullptr;
    if (ClEditArtikel *open = editArtikelFor(article)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    ClEditArtikel *top = nullptr;
    for (ClDialog *d : EditorRegistry::openEditors())
        if (auto *e = qobject_cast<ClEditArtikel *>(d))
            top = e;
    auto *editor = new ClEditArtikel();
    editor->artikelList = list;
    editor->exitButton = qint8(g.lastExitButton);
    if (top)
        editor->move(top->pos() + QPoint(10, 22));
    if (!modal)
        QObject::connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
    editor->openArtikelStd(article, dispPos, isNew, modal);
    if (modal || !editor->dialogIsOpen) {
        delete editor;
        return nullptr;
    }
    return editor;
}

} // namespace orv
