/*
 * Sets up the list box of salutations with its three columns and passes a change on to the contact
 * file.
 */
#include "contacts/ui/ClAnredeBox.h"

#include "contacts/ClPerson.h"

namespace orv {

ClAnredeBox::ClAnredeBox(QWidget *parent) : ClListbox(QStringLiteral("AnredeBox"), parent)
{
    setWindowTitle(QStringLiteral("Anreden"));
    // Called here because virtual calls reach this class's tableColumns only once the base
    // constructor is done.
    awakeFromNib();
}

QList<ColumnDef> ClAnredeBox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Titel"), true, 140},
            {QStringLiteral("Text"), QStringLiteral("Anrede"), true, 360}};
}

void ClAnredeBox::ok()
{
    ClListbox::ok();
    if (listChanged())
        ClPerson::adr4c()->setListChanged(true);
}

} // namespace orv
