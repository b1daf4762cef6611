/*
 * Adapts the general list box to a contact's address entries: it computes the text of the Name
 * column, sets a minimum of two entries and narrows the toolbar.
 */
#include "contacts/ui/ClAnsprechpartnerBox.h"

#include "contacts/SmallListValues.h"

namespace orv {

ClAnsprechpartnerBox::ClAnsprechpartnerBox(QWidget *parent) : ClListbox(QStringLiteral("AnsprechpartnerBox"), parent)
{
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    minEntrys = 2;
    awakeFromNib();
}

int ClAnsprechpartnerBox::openAnsprechpartnerBox(const Array &entries) { return openListbox(entries); }

QVariant ClAnsprechpartnerBox::objectValue(const QString &ident, qsizetype row) const
{
    const Dict entry = tableviewFirst(ident, row);
    // The name is derived from the whole entry, not read from one key. Other columns, and rows
    // without an entry, go to the base class.
    if (entry && ident == QLatin1String("Name"))
        return ansprechpartnerName(entry);
    return ClListbox::objectValue(ident, row);
}

QStringList ClAnsprechpartnerBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClAnsprechpartnerBox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

} // namespace orv
