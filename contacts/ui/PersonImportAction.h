#pragma once
// The contact list's import action: the separator and number question,
// the file, the import, the recomputed list.

namespace orv {

class ClBase;

// Adds "Importieren …" to the list window's action menu.
void addPersonImportAction(ClBase *list);
void importPersonsFromFile(ClBase *list);

} // namespace orv
