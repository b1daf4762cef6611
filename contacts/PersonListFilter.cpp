/*
 * Chooses the rows of the contact list for one filter tag. fillPersonList first settles which
 * contacts to look at, either one group's remembered members or those the search left over, and
 * how much of each must be read. It then tests every such contact in one pass and hands the
 * matches to the ListFilterPass, which applies the search. Visibility is read once before the
 * loop, so all contacts of a pass are judged by the same settings.
 */
#include "contacts/PersonListFilter.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonSearch.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/RecordPass.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "framework/GroupMembers.h"
#include "framework/ListFilterPass.h"

namespace orv {

namespace {

using reckey::kLink;
using Tag = PersonListTags::Filter;
const QString kGroupIdxSet = QStringLiteral("GroupIdxSet");

bool inGroup(const Dict &person, qint64 groupLink)
{
    // A contact that has no such set is in no group.
    const Value *v = person.entries().find(kGroupIdxSet);
    return v && v->indexSetRef().contains(quint64(groupLink));
}

// The memory is asked only for what a filter reads of each contact: the
// flags alone, or the values with the group sets for a group filter.
RecordPass passOver(const RecordSelection &persons, bool flagsOnly, bool groupSets)
{
    if (flagsOnly)
        return RecordPass(persons, RecordPass::Reads::Flags);
    // Names the same set that inGroup looks up; the two must stay in step.
    if (groupSets)
        return RecordPass(persons, kGroupIdxSet);
    return RecordPass(persons);
}

} // namespace

PersonVisibility personVisibility()
{
    // The values follow the field order of PersonVisibility: onlyOwn, staffLink, showInaktive.
    return {dicBool(secData, QStringLiteral("ShowOnlyMARecords")), dicLong(secData, QStringLiteral("MitarbeiterLink")),
            prefBool(QStringLiteral("ShowInaktivePers"), false)};
}

bool personActiv(const Dict &person, const PersonVisibility &v)
{
    return v.showInaktive || !person.entries().flag(DictEntries::InaktivFlag);
}

bool personShown(const Dict &person, bool deleted, const PersonVisibility &v)
{
    // A deleted contact is never shown, whoever it belongs to. The filter for deleted contacts
    // therefore tests the flag itself instead of the result of this function.
    if (deleted)
        return false;
    if (v.onlyOwn)
        return PersonView(person).mitarbeiter() == v.staffLink;
    return true;
}

qint64 fillPersonList(ListFilterPass &pass, GroupMembers &members, const PersonListQuestions &questions)
{
    const Dict base = pass.base();
    const Array data = pass.data();
    const Date now = nowDate();
    const qint64 tag = pass.filter();
    // Tag 11 is the group at index 0, tag 13 the one at index 2. For lower tags the group stays
    // null, and the group questions below then answer no.
    const Dict group = tag >= Tag::FirstGroup ? pass.groups().at(tag - Tag::FirstGroup).toDict() : Dict();
    const bool byConditions = tag == Tag::Conditions || dicBool(group, QStringLiteral("Combination"));
    const bool groupCondition = dicBool(group, QStringLiteral("GroupCondition"));
    // Built once for the whole pass, and called only when groupCondition is set; otherwise it is
    // empty.
    const std::function<bool(const Dict &)> inCondition = groupCondition ? persConditionTest(group) : nullptr;
    const qint64 groupLink = dicLong(group, kLink);
    // One group's members, unless the search already chose the contacts to look at.
    const bool byMembers = group && !byConditions && !groupCondition && pass.searchedRecords().isAllOf(data);
    if (!byMembers)
        members.forgetOther(data);
    const RecordSelection persons =
        byMembers ? RecordSelection(members.members(data, quint64(groupLink))) : pass.searchedRecords();
    // Both preferences count only for the condition filter; 0 means no restriction.
    const qint64 filtStat = byConditions ? prefLong(QStringLiteral("PersGroupFiltStat"), 0) : 0;
    const qint64 filtFirma = byConditions ? prefLong(QStringLiteral("PersGroupFiltFirma"), 0) : 0;
    const QString remindTime = QStringLiteral("RemindTime");
    const QString mark = QStringLiteral("Mark");
    const PersonVisibility vis = personVisibility();
    qint64 all = 0;
    // Flags are enough when the filter asks only for deleted and inactive. Showing only a staff
    // member's own contacts needs the "Mitarbeiter" value, and a search may need the entries, so
    // either one rules this out. A new test in the AllActive or group branch that reads a value
    // has to be reflected here.
    const bool flagsOnly = (tag == Tag::AllActive || byMembers) && !vis.onlyOwn && !pass.searchReadsEntries();
    for (const Dict &p : passOver(persons, flagsOnly, tag >= Tag::Conditions && !groupCondition)) {
        const bool deleted = p.entries().flag(DictEntries::DeletedFlag);
        const bool shown = personShown(p, deleted, vis);
        // Counted before visibility and filter, so the total includes contacts that get no row.
        if (!deleted)
            ++all;
        switch (tag) {
        case Tag::AllActive:
            if (shown && personActiv(p, vis))
                pass.addIfSearched(p);
            break;
        case Tag::SuppliersOfMarkedArticles:
            // The hook is tested for being set before it is called, since calling an empty
            // std::function throws. Unset, the filter lists nothing.
            if (shown && inGroup(p, kGroupLieferant) && pass.compareAllStrings(p) &&
                questions.suppliesMarkedArticle && questions.suppliesMarkedArticle(dicLong(p, kLink)))
                pass.addIfSearched(p);
            break;
        case Tag::CustomersOfMarkedDocuments:
            if (shown && pass.compareAllStrings(p) && questions.customerOfMarkedDocument &&
                questions.customerOfMarkedDocument(dicLong(p, kLink)))
                pass.addIfSearched(p);
            break;
        case Tag::RemindersDue:
            // Due means strictly before `now`, which was taken once before the loop, so every
            // contact is measured against the same moment.
            if (shown && dicHas(p, remindTime) && dicDate(p, remindTime).secs < now.secs)
                pass.addIfSearched(p);
            break;
        case Tag::Changed:
            if (shown && dicBool(p, QStringLiteral("Changed")))
                pass.addIfSearched(p);
            break;
        case Tag::SyncPending:
            // `shown` is not asked here: it is false for deleted contacts, and those can still
            // have something to send.
            if (hasSyncData(p))
                pass.addIfSearched(p);
            break;
        case Tag::Marked:
            if (shown && dicBool(p, mark))
                pass.addIfSearched(p);
            break;
        case Tag::Deleted:
            if (deleted)
                pass.addIfSearched(p);
            break;
        case Tag::EventsWithoutReminder:
            if (dicHas(p, QStringLiteral("IcalId")) && !dicHas(p, remindTime))
                pass.addIfSearched(p);
            break;
        default:
            // Nothing9 ends here, being below Conditions. Inactive contacts are dropped in this
            // branch and under AllActive only; the other filters list them as well.
            if (tag < Tag::Conditions || !shown || !personActiv(p, vis))
                break;
            if (byConditions) {
                // The preference is the status plus 3: a stored 3 picks status 0, a stored 4 picks
                // status 1.
                if (filtStat != 0 && dicLong(p, perskey::kRechStatus) != filtStat - 3)
                    break;
                // Only the first address entry decides between firm and person: 1 keeps firms, 2
                // keeps the others, any other value keeps both.
                const bool firm = dicBool(persAdrEntry(p, 0), QStringLiteral("IsFirma"));
                if ((filtFirma == 1 && !firm) || (filtFirma == 2 && firm))
                    break;
                pass.calcCondition(p, base);
            } else if (group && (groupCondition ? inCondition(p) : byMembers || inGroup(p, groupLink))) {
                // For remembered members the condition above skips inGroup. It has to, because
                // such a pass may have read the flags alone, without the group set.
                pass.addIfSearched(p);
            }
            break;
        }
    }
    // With remembered members the loop saw just that group, so its own count would be too small;
    // the total then comes from `members`.
    return byMembers ? members.liveCount() : all;
}

} // namespace orv
