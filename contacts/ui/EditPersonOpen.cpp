/*
 * Opens the contact editor through the shared record editor helpers: an editor already open on the
 * contact is raised and returned, otherwise a new one gets its list and is then opened.
 */
#include "contacts/ui/EditPersonOpen.h"

#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "framework/ui/RecordEditorOpen.h"

namespace orv {

ClEditPerson *editPersonFor(const Dict &person) { return openEditorOf<ClEditPerson>(person); }

ClEditPerson *openNewEditPerson(ClPersonList *list, const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech,
                                qint64 faktLink, bool modal)
{
    if (!person)
        return nullptr;
    // The row, entry and document passed in reach only a new editor.
    if (ClEditPerson *open = raiseOpenEditorOf<ClEditPerson>(person))
        return open;
    auto *editor = newRecordEditor<ClEditPerson>(modal);
    editor->personList = list;
    editor->openPerson(person, dispPos, isNew, ansprech, faktLink, modal);
    return keptOpenEditor(editor, modal);
}

} // namespace orv
