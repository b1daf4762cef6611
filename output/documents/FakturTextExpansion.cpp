#include "output/documents/FakturTextExpansion.h"

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "output/documents/DocumentProviders.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/OutputState.h"

namespace orv {

QString expandFakturText(const QString &text, qint64 fPos)
{
    ClFaktur *store = ClFaktur::adr4c();
    if (!store || fPos < 0 || fPos >= store->count())
        return text;
    installDocumentProviders();
    OutputState o;
    o.context.documentIndex = fPos;
    o.context.person = faktcontacts::persDicForLink(store->fakt(fPos).fPersLink());
    o.context.billingAddressLink = dicLong(store->faktDic(fPos), QStringLiteral("FaktRechAdrLink"));
    // Placed as a row of a print format in the default face.
    const Dict attributes = Dict::make();
    attributes.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    attributes.insert(attrkey::size, Value(12.0));
    AttrString row;
    attrAppend(row, text, attributes);
    return expandText(o, row);
}

} // namespace orv
