#include "articles/ContactLookup.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "core/record/Accessors.h"

namespace orv {

Dict contactForLink(qint64 link)
{
    if (link <= 0)
        return {};
    return persDicForLink(link);
}

QString contactDisplayName(const Dict &contact)
{
    return nameFirstLast(dicString(persAdrEntry(contact, 0), QStringLiteral("Name1")));
}

} // namespace orv
