#include "contacts/ui/EditPersonOpen.h"

#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/EditorRegistry.h"

#include <memory>

namespace orv {

ClEditPerson *editPersonFor(const Dict &person)
{
    return qobject_cast<ClEditPerson *>(EditorRegistry::editorFor(person));
}

ClEditPerson *openNewEditPerson(ClPersonList *list, const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech,
                                qint64 faktLink, bool modal)
{
    if (!person)
        return nullptr;
    if (ClEditPerson *open = editPersonFor(person)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    ClEditPerson *top = nullptr;
    for (ClDialog *d : EditorRegistry::openEditors())
        if (auto *e = qobject_cast<ClEditPerson *>(d))
            top = e;
    auto *editor = new ClEditPerson();
    editor->personList = list;
    editor->exitButton = qint8(g.lastExitButton);
    if (top)
        editor->move(top->pos() + QPoint(10, 22));
    // A non-modal editor goes when it has ended; a modal one when this returns.
    if (!modal)
        QObject::connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
    editor->openPerson(person, dispPos, isNew, ansprech, faktLink, modal);
    if (modal) {
        delete editor;
        return nullptr;
    }
    return editor;
}

} // namespace orv
