/*
 * Looks up contacts, group membership and supplier names for the bookings. The contact searches
 * give a null Dict when nothing fits, so callers test the result before using it.
 */
#include "modules/pexo/PexoMembers.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "framework/GroupFunctions.h"

namespace orv {

Dict pexoContact(const QString &nr)
{
    // A blank number ends here, so it is never searched for; otherwise blanks around the number
    // are ignored.
    if (nr.trimmed().isEmpty())
        return {};
    return findPersByNr(nr.trimmed(), Dict());
}

bool isInPexoGroup(const Dict &person, const QString &groupName)
{
    if (!person)
        return false;
    // The search goes on after a group of the right name without this person, so several groups
    // may share a name.
    for (const Value &v : ClPerson::adr4c()->groupArray().items()) {
        const Dict group = v.toDict();
        if (!dicBool(group, reckey::kDeleted) &&
            dicString(group, QStringLiteral("Name")).compare(groupName, Qt::CaseInsensitive) == 0 &&
            isGroupMember(person, dicLong(group, reckey::kLink)))
            return true;
    }
    return false;
}

Dict pexoContactByKey(const QString &key, qint64 value)
{
    for (const Value &v : ClPerson::adr4c()->data().items()) {
        const Dict p = v.toDict();
        if (!dicBool(p, reckey::kDeleted) && dicLong(p, key) == value)
            return p;
    }
    return {};
}

QString pexoLieferantName(const QString &liefNr)
{
    const QString name = dicString(prefs, QStringLiteral("PexoLieferantName") + liefNr);
    return name.isEmpty() ? liefNr : name;
}

} // namespace orv
