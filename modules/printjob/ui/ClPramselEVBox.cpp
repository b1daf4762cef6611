/*
 * Lists the entries handed in by the caller under a title chosen for each opening, with a fixed
 * set of columns. Only the count can be edited, and only in rows whose tick value is 1; the other
 * rows are drawn in grey. Editing and colouring test the same value, so the two must be changed
 * together.
 */
#include "modules/printjob/ui/ClPramselEVBox.h"

#include "core/record/Accessors.h"

#include <QColor>

namespace orv {

namespace {
const QString kEvCount = QStringLiteral("Count");
const QString kEvActiv = QStringLiteral("Activ");
} // namespace

ClPramselEVBox::ClPramselEVBox(QWidget *parent) : ClListbox(QStringLiteral("PramselEVBox"), parent)
{
    noSort = true;
    awakeFromNib();
}

int ClPramselEVBox::openPramselEVBox(const Array &entries, const QString &title)
{
    setWindowTitle(title);
    return openListbox(entries);
}

QList<ColumnDef> ClPramselEVBox::tableColumns() const
{
    return {{kEvActiv, QStringLiteral("Aktiv"), true, 40},
            {QStringLiteral("ArtklNr"), QStringLiteral("Artikelnr."), true, 100},
            {QStringLiteral("Name"), QStringLiteral("Bezeichnung"), true, 240},
            {kEvCount, QStringLiteral("Anzahl"), true, 70},
            {QStringLiteral("Einheit"), QStringLiteral("Einheit"), true, 60}};
}

QStringList ClPramselEVBox::toolbarDefaultItemIdentifiers() const { return {QStringLiteral("Searchfield")}; }

QStringList ClPramselEVBox::toolbarAllowedItemIdentifiers() const
{
    return {QStringLiteral("Searchfield"), QStringLiteral("Font"), QStringLiteral("Color")};
}

bool ClPramselEVBox::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    // A tick value other than 1, such as 0 or 2, locks the count too.
    return ident == kEvCount && dicLong(rowRecord(row), kEvActiv) == 1;
}

QVariant ClPramselEVBox::cellTextColor(const QString &, qsizetype row) const
{
    // The empty QVariant means a ticked row asks for no colour of its own.
    return dicLong(rowRecord(row), kEvActiv) == 1 ? QVariant() : QVariant(QColor(Qt::gray));
}

} // namespace orv
