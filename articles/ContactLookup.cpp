#include "articles/ContactLookup.h"

#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"

namespace orv {

Dict contactForLink(qint64 link)
{
    if (link <= 0)
        return {};
    return ClPerson::adr4c()->dic4sortLink(link);
}

QString contactDisplayName(const Dict &contact)
{
    const Dict billing = dicObject(contact, QStringLiteral("PersAdrArray")).toArray().at(0).toDict();
    const QString stored = dicString(billing, QStringLiteral("Name1"));
    const qsizetype cut = stored.indexOf(u'<');
    if (cut < 0)
        return stored;
    const QString first = stored.mid(cut + 1);
    const QString last = stored.left(cut);
    return first.isEmpty() ? last : first + u' ' + last;
}

} // namespace orv
