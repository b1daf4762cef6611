/*
 * Provides the article group list and its condition dialog; the list works on the group array
 * handed in at opening and reports back to the article store when it is confirmed.
 */
#include "articles/ui/ClArtikelGroupBox.h"

#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"
#include "core/ui/Fields.h"

#include <QComboBox>

namespace orv {

ClEditArtklCondition::ClEditArtklCondition(QWidget *parent)
    : ClEditCondition(QStringLiteral("ArtikelCondition"), parent)
{
    // The two lists run in parallel: the seven figures are tested as values, and "Erinnerung", the
    // eighth, as a date. A new field needs its type at the same position.
    setFields({QStringLiteral("Umsatz"), QStringLiteral("Gewinn"), QStringLiteral("Verkauft"),
               QStringLiteral("Bestand Ist"), QStringLiteral("Bestand Soll"), QStringLiteral("Auftrag"),
               QStringLiteral("Bestellt"), QStringLiteral("Erinnerung")},
              {ValueField, ValueField, ValueField, ValueField, ValueField, ValueField, ValueField, DateField});
}

ClArtikelGroupBox::ClArtikelGroupBox(ClArtikel *store, QWidget *parent)
    : ClGroupListbox(QStringLiteral("Artikelgruppe"), parent), artikel_(store)
{
    EditConditionBox = new ClEditArtklCondition(this);
    setWindowTitle(QStringLiteral("Artikelgruppen"));
    awakeFromNib();
}

int ClArtikelGroupBox::openArtklGroupBox(const Array &groups, bool hideFilterMode)
{
    store()->setBaseDic(artikel_->baseDic());
    store()->setData(groups);
    return openGroupBox(hideFilterMode);
}

void ClArtikelGroupBox::ok()
{
    // The base class finishes first, so the callback and the change test see the state after OK.
    ClListbox::ok();
    if (onGroupsChanged)
        onGroupsChanged();
    if (listChanged())
        artikel_->setListChanged(true);
}

} // namespace orv
