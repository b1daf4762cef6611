#pragma once
// The one way to open the contact editor, for the contact list, its
// reminders and the document windows: one editor per contact (a contact
// that already has one gets it raised), placed beside the topmost contact
// editor that is open.

#include "core/record/Value.h"

namespace orv {

class ClEditPerson;
class ClPersonList;

// Opens an editor on the contact: list = the contact list it walks (may be
// none), dispPos its row in the list's displayed rows (-1 when not shown),
// isNew for a contact just made, ansprech the address entry to show (-1:
// the billing address), faktLink the document it was opened from (-1
// none). Returns the editor (the one already open, or the new one; a
// modal editor has ended when this returns and is nullptr).
ClEditPerson *openNewEditPerson(ClPersonList *list, const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech,
                                qint64 faktLink, bool modal);

// The contact's open editor, or nullptr (documents call its setters).
ClEditPerson *editPersonFor(const Dict &person);

} // namespace orv
