#include "articles/ui/ClArtikelGroupBox.h"

#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"
#include "core/ui/Fields.h"

#include <QComboBox>

namespace orv {

ClEditArtklCondition::ClEditArtklCondition(QWidget *parent)
    : ClEditCondition(QStringLiteral("ArtikelCondition"), parent)
{
    setFields({QStringLiteral("Umsatz"), QStringLiteral("Gewinn"), QStringLiteral("Verkauft"),
               QStringLiteral("Bestand Ist"), QStringLiteral("Bestand Soll"), QStringLiteral("Auftrag"),
               QStringLiteral("Bestellt"), QStringLiteral("Erinnerung")},
              {ValueField, ValueField, ValueField, ValueField, ValueField, ValueField, ValueField, DateField});
}

ClArtikelGroupBox::ClArtikelGroupBox(ClArtikel *store, QWidget *parent)
    : ClListbox(QStringLiteral("Artikelgruppe"), parent), artikel_(store)
{
    groupList = true;
    syncOrder = true;
    this->store()->setDeleteFlag = true;
    EditConditionBox = new ClEditArtklCondition(this);
    setWindowTitle(QStringLiteral("Artikelgruppen"));
    awakeFromNib();
}

QStringList ClArtikelGroupBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),           QStringLiteral("NewCondition"), QStringLiteral("NewCombination"),
            QStringLiteral("Delete"),        QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"),
            QStringLiteral("SetNoneActive"), QStringLiteral("Searchfield"),  QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClArtikelGroupBox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

int ClArtikelGroupBox::openArtklGroupBox(const Array &groups, bool hideFilterMode)
{
    store()->setBaseDic(artikel_->baseDic());
    store()->setData(groups);
    return openGroupBox(hideFilterMode);
}

void ClArtikelGroupBox::ok()
{
    ClListbox::ok();
    if (onGroupsChanged)
        onGroupsChanged();
    if (listChanged())
        artikel_->setListChanged(true);
}

void ClArtikelGroupBox::filter_all(QObject *) { cancel(); }

} // namespace orv
