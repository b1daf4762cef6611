/*
 * Three editable lists built on ClListbox, for units, websites and info texts. The first two hold
 * the article store and set its changed mark when an accepted list was changed; the info text list
 * holds no store, so its caller has to find and report changes. Each constructor sets up its own
 * fields before it calls awakeFromNib.
 */
#include "articles/ui/ClArtikelSmallLists.h"

#include "articles/ClArtikel.h"

namespace orv {

ClArtikelEinheit::ClArtikelEinheit(ClArtikel *store, QWidget *parent)
    : ClListbox(QStringLiteral("ArtikelEinheit"), parent), artikel_(store)
{
    setWindowTitle(QStringLiteral("Einheiten"));
    awakeFromNib();
}

void ClArtikelEinheit::ok()
{
    ClListbox::ok();
    // Asked after the base ok has run. The store's mark is set here but not cleared, so a change
    // still pending from elsewhere stays pending.
    if (listChanged())
        artikel_->setListChanged(true);
}

ClWebsites::ClWebsites(ClArtikel *store, QWidget *parent)
    : ClListbox(QStringLiteral("Websites"), parent), artikel_(store)
{
    setWindowTitle(QStringLiteral("Websites"));
    awakeFromNib();
}

QList<ColumnDef> ClWebsites::tableColumns() const
{
    return {{QStringLiteral("Name"), QStringLiteral("Name"), true, 180},
            {QStringLiteral("Website"), QStringLiteral("Adresse"), true, 280}};
}

bool ClWebsites::openWebsiteBox(const Array &websites) { return openListbox(websites) != 0; }

void ClWebsites::newEntry(QObject *)
{
    aktDic = addListEntry(Dict(), true);
    // The rows are rebuilt before the last one is selected, so that the new entry has a row to
    // select.
    calcDisp(0);
    selectLastRow(true);
}

void ClWebsites::ok()
{
    ClListbox::ok();
    if (listChanged())
        artikel_->setListChanged(true);
}

ClArtklTextListbox::ClArtklTextListbox(QWidget *parent) : ClListbox(QStringLiteral("ArtklTextBox"), parent)
{
    minEntrys = 1;
    setWindowTitle(QStringLiteral("Infotexte"));
    awakeFromNib();
}

QStringList ClArtklTextListbox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClArtklTextListbox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

bool ClArtklTextListbox::openArtklTextBox(const Array &texts, bool edit)
{
    store()->setData(texts);
    calcDisp(1);
    editLastName = edit;
    return openListbox(texts) != 0;
}

} // namespace orv
