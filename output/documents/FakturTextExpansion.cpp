/*
 * Builds a private output state with the document's index, contact and billing address link and
 * expands the text with it, leaving the state's other fields at their defaults.
 */
#include "output/documents/FakturTextExpansion.h"

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/engine/OutputState.h"

namespace orv {

QString expandFakturText(const QString &text, qint64 fPos)
{
    ClFaktur *store = ClFaktur::adr4c();
    // Without a store, or with an index outside it, the text comes back unchanged, placeholders
    // included.
    if (!store || fPos < 0 || fPos >= store->count())
        return text;
    installDocumentProviders();
    OutputState o;
    o.context.documentIndex = fPos;
    o.context.person = faktcontacts::persDicForLink(store->fakt(fPos).fPersLink());
    o.context.billingAddressLink = FakturDicView(store->faktDic(fPos)).rechAdrLink();
    return expandInDefaultFace(o, text);
}

} // namespace orv
