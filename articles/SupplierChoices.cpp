/*
 * Builds the supplier list in two steps: the contact already assigned goes in front, then the
 * store's contacts are filtered by deletion, activity, group and name. The preferences are read on
 * each call, so a changed show mode takes effect with the next fill.
 */
#include "articles/SupplierChoices.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"

namespace orv {

namespace {
SupplierChoice choiceOf(const Dict &person)
{
    return {fmt("%@ %@", PersonView(person).nr(), getPersName1(person, 0)), dicLong(person, reckey::kLink)};
}
} // namespace

QList<SupplierChoice> supplierChoices(qint64 currentLink, const QString &filter)
{
    QList<SupplierChoice> out;
    const Dict current = currentLink ? persDicForLink(currentLink) : Dict();
    // Added before the tests below, so an assigned supplier stays in the list even when it is
    // inactive, outside the group or does not match the filter.
    if (current)
        out << choiceOf(current);
    ClPerson *store = ClPerson::adr4c();
    if (!store)
        return out;
    const qint64 mode = prefLong(QStringLiteral("LieferantShowMode"), 0);
    const bool showInactive = prefBool(QStringLiteral("ShowInaktivePers"), false);
    // Show mode 1 lists the contacts the contact list shows.
    const Array source = mode == 1 && filter.isEmpty() && store->shownInList ? store->shownInList() : store->data();
    for (const Value &v : source.items()) {
        const Dict p = v.toDict();
        if (p.same(current) || dicBool(p, reckey::kDeleted) || (dicBool(p, QStringLiteral("Inaktiv")) && !showInactive))
            continue;
        // Show mode 1 without a filter takes contacts of any group; a filter text brings the group
        // test back.
        if ((!filter.isEmpty() || mode == 0) && !PersonView(p).groups().contains(quint64(kGroupLieferant)))
            continue;
        if (!filter.isEmpty() && !getPersName1Raw(p, 0).contains(filter, Qt::CaseInsensitive))
            continue;
        out << choiceOf(p);
    }
    return out;
}

} // namespace orv
