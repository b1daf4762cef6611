/*
 * Shows the array passed by the caller as a list to tick, with toolbar items that act on all
 * entries at once. After OK a change is also recorded in the contact store.
 */
#include "contacts/ui/ClPersonMitarbeiterBox.h"

#include "contacts/ClPerson.h"
#include "framework/RecordStore.h"

namespace orv {

ClPersonMitarbeiterBox::ClPersonMitarbeiterBox(ClPerson *store, QWidget *parent)
    : ClListbox(QStringLiteral("PersonMitarbeiterBox"), parent), persons_(store)
{
    setWindowTitle(QStringLiteral("Mitarbeiter"));
    awakeFromNib();
}

QStringList ClPersonMitarbeiterBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"), QStringLiteral("SetNoneActive")};
}

QStringList ClPersonMitarbeiterBox::toolbarAllowedItemIdentifiers() const { return toolbarDefaultItemIdentifiers(); }

int ClPersonMitarbeiterBox::openPersMitarbeiterBox(const Array &array)
{
    // The rows are computed from the new array before the box opens.
    store()->setData(array);
    calcDisp(1);
    return openListbox(array);
}

void ClPersonMitarbeiterBox::ok()
{
    ClListbox::ok();
    if (listChanged())
        persons_->setListChanged(true);
}

// Ends the box just as Cancel does.
void ClPersonMitarbeiterBox::filter_all(QObject *) { cancel(); }

} // namespace orv
