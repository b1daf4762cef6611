/*
 * Wraps a contact and one of its address links in a fresh output state and has the engine expand
 * the text as one row in the default face.
 */
#include "output/documents/PersonTextExpansion.h"

#include "core/record/AttrText.h"
#include "output/documents/DocumentProviders.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/OutputState.h"

namespace orv {

QString expandPersonText(const QString &text, const Dict &person, qint64 entryLink)
{
    // Comes first so that the providers are in place before the text is expanded.
    installDocumentProviders();
    OutputState o;
    o.context.person = person;
    o.context.billingAddressLink = entryLink;
    return expandInDefaultFace(o, text);
}

QString expandInDefaultFace(OutputState &o, const QString &text)
{
    const Dict attributes = Dict::make();
    attributes.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    attributes.insert(attrkey::size, Value(12.0));
    AttrString row;
    attrAppend(row, text, attributes);
    return expandText(o, row);
}

} // namespace orv
