#pragma once
// The article list's import actions: the separated text file and a
// supplier's Datanorm file.

namespace orv {

class ClBase;

// Adds "Importieren …" and "Datanorm importieren …" to the list window's
// action menu.
void addArtikelImportActions(ClBase *list);
void importArtikelFromFile(ClBase *list);
void importDatanormFromFile(ClBase *list);

} // namespace orv
