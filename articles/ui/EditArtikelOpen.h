#pragma once
// The one way to open the article editor, for the article list and the
// document lines: one editor per article (an article that already has one
// gets it raised), placed beside the topmost article editor that is open.

#include "core/record/Value.h"

namespace orv {

class ClArtikelWindow;
class ClEditArtikel;

// Opens an editor on the article: list = the article list it walks (may be
// none), dispPos its row in the list's displayed rows (-1 when not shown),
// isNew for an article just made. Returns the editor (the one already
// open, or the new one); nullptr for a modal editor that has ended or an
// article the editor refused.
ClEditArtikel *openEditArtikel(ClArtikelWindow *list, const Dict &article, qint64 dispPos, bool isNew, bool modal);

// The article's open editor, or nullptr.
ClEditArtikel *editArtikelFor(const Dict &article);

} // namespace orv
