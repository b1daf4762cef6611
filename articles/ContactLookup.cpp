/*
 * Reads contacts for the articles: a Link of 0 or less gives null without asking the contact
 * store, and names come from address entry 0.
 */
#include "articles/ContactLookup.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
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
    return nameFirstLast(PersAdrView(persAdrEntry(contact, 0)).name1());
}

} // namespace orv
