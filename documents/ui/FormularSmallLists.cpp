/*
 * Lets the user edit two arrays from the document file's root in list boxes, and flags the store
 * as changed when a box is left with OK after a change.
 */
#include "documents/ui/FormularSmallLists.h"

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "framework/RecordStore.h"

namespace orv {

ClSubStatusListbox::ClSubStatusListbox(ClFaktur *store, QWidget *parent)
    : ClListbox(QStringLiteral("SubStatusBox"), parent), faktur_(store)
{
    setWindowTitle(QStringLiteral("Zusatz-Status"));
    syncOrder = true;
    awakeFromNib();
    // The constructor's parameter hides the method store(), hence this->.
    this->store()->setDeleteFlag = true;
}

bool ClSubStatusListbox::openSubStatusBox()
{
    // openListbox answers 0 for OK.
    return openListbox(dicArray(faktur_->baseDic(), QStringLiteral("SubStatusArray"))) == 0;
}

void ClSubStatusListbox::ok()
{
    // The base class finishes first; an unchanged list then sets no flag.
    ClListbox::ok();
    if (listChanged())
        faktur_->setListChanged(true);
}

ClLieferzeit::ClLieferzeit(ClFaktur *store, QWidget *parent)
    : ClListbox(QStringLiteral("LieferzeitBox"), parent), faktur_(store)
{
    setWindowTitle(QStringLiteral("Lieferzeiten"));
    awakeFromNib();
}

bool ClLieferzeit::openLieferzeitBox()
{
    return openListbox(dicArray(faktur_->baseDic(), QStringLiteral("LieferzeitArray"))) == 0;
}

void ClLieferzeit::ok()
{
    ClListbox::ok();
    if (listChanged())
        faktur_->setListChanged(true);
}

} // namespace orv
