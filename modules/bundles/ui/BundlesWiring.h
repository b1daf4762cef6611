#pragma once
// The mixture bundles plugged into the program at start-up: the article
// list's "Bundles erstellen …" opens the mixture dialog on the marked
// articles.

namespace orv {

class ArtikelActions;
class ClArtikelWindow;

void installBundles(ArtikelActions *actions, ClArtikelWindow *list);

} // namespace orv
