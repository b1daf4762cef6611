/*
 * Gives each article one editor: a missing article yields nullptr, an editor already open is
 * raised and returned, and otherwise a new one gets its list before the article is opened in it.
 */
#include "articles/ui/EditArtikelOpen.h"

#include "articles/ui/ClEditArtikel.h"
#include "framework/ui/RecordEditorOpen.h"

namespace orv {

ClEditArtikel *editArtikelFor(const Dict &article) { return openEditorOf<ClEditArtikel>(article); }

ClEditArtikel *openEditArtikel(ClArtikelWindow *list, const Dict &article, qint64 dispPos, bool isNew, bool modal)
{
    if (!article)
        return nullptr;
    if (ClEditArtikel *open = raiseOpenEditorOf<ClEditArtikel>(article))
        return open;
    auto *editor = newRecordEditor<ClEditArtikel>(modal);
    editor->artikelList = list;
    editor->openArtikelStd(article, dispPos, isNew, modal);
    return keptOpenEditor(editor, modal);
}

} // namespace orv
