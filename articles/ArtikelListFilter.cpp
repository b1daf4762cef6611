/*
 * Decides which articles the list shows for the chosen filter and hands them to the
 * ListFilterPass, which applies the search and, for combinations, the groups. fillArtikelList
 * first has the quantities its filters depend on calculated, then goes over the articles once and
 * tests them by tag. Groups with a condition are tested by a function that artikelConditionTest
 * builds once per pass. MarkedSuppliers answers a separate question, whether a contact supplies a
 * marked article, from a set it keeps until records change.
 */
#include "articles/ArtikelListFilter.h"

#include "articles/ArticleDocuments.h"
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordPass.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "framework/GroupConditions.h"
#include "framework/GroupFunctions.h"
#include "framework/ListFilterPass.h"

namespace orv {

namespace {
using Tag = ArtikelListTags::Filter;
const QString kInUse = QStringLiteral("InUse");
const QString kMark = QStringLiteral("Mark");
} // namespace

std::function<bool(const Dict &)> artikelConditionTest(const Dict &group)
{
    // A group without a condition accepts all articles here; fillArtikelList doesn't build the
    // test for such a group and asks for membership instead.
    if (!dicBool(group, QStringLiteral("GroupCondition")))
        return [](const Dict &) { return true; };
    const qint64 field = dicLong(group, QStringLiteral("ConditionField"));
    const qint64 op = dicLong(group, QStringLiteral("ConditionOperator"));
    // Field 7 is compared as a date: the wanted date becomes a day number, so that one comparison
    // of doubles serves all fields.
    const double wanted = field == 7 ? double(dayNumberOfDate(dicDate(group, QStringLiteral("ConditionDate"))))
                                     : dicObject(group, QStringLiteral("ConditionValue")).toDouble();
    // `reported` lives inside the returned function, hence `mutable`. A function built anew for
    // each article would show the box again and again.
    return [field, op, wanted, reported = false](const Dict &article) mutable {
        double value = 0;
        if (!artikelConditionValue(article, field, &value)) {
            // Reported once for the whole pass, not once for every article.
            if (!reported)
                errorBox(QStringLiteral("Die Bedingung der Gruppe fragt nach einem Feld, das Artikel nicht haben: "
                                        "kein Artikel erfüllt sie."));
            reported = true;
            return false;
        }
        return compareConditionDouble(wanted, op, value);
    };
}

bool MarkedSuppliers::supplies(const ClArtikel &store, qint64 personLink)
{
    const Array data = store.data();
    // The set is built again when the store has another array or the count of record changes has
    // moved on. Between changes a call costs one lookup, so it can be asked for many contacts in a
    // row.
    if (!of_ || !of_.same(data) || known_ != recordMutationCount()) {
        links_.clear();
        for (const Dict &a : RecordPass(data)) {
            if (!a.entries().flag(DictEntries::MarkFlag) || a.entries().flag(DictEntries::DeletedFlag))
                continue;
            // All supplier rows count, not just the first. Link 0 means no supplier and is left
            // out, so asking for contact 0 gives false.
            for (const Value &row : dicObject(a, artkey::kLiefArray).toArray().items())
                if (const qint64 link = dicLongLong(row.toDict(), artkey::kLiefLink); link != 0)
                    links_.insert(link);
        }
        known_ = recordMutationCount();
        of_ = data;
    }
    return links_.contains(personLink);
}

// The result is the number of articles searched that are not deleted, whatever the filter lets
// through; the articles shown reach the caller through `pass`.
qint64 fillArtikelList(ListFilterPass &pass, const ArtikelListSettings &settings)
{
    ClArtikel *store = settings.store;
    const RecordSelection articles = pass.searchedRecords();
    const Dict base = pass.base();
    ArticleDocuments *documents = articleDocuments();
    const qint64 filter = pass.filter();
    // Has to come before the loop, whose tests for these tags depend on the ordered quantities.
    // The range test relies on the order of the tags: one placed between these two is included.
    if (documents && (filter >= Tag::BelowTarget && filter <= Tag::ToOrder))
        documents->recalcOrderedQuantities();
    // The sold filters read `kVerkauft` in the loop, so the sales are worked out first, for the
    // contact or for the marked documents.
    if (documents && (filter == Tag::SoldInMarked || filter == Tag::SoldToContact))
        documents->calcArticleSales(filter == Tag::SoldToContact);
    // The tags from FirstGroup on are positions in the group array: FirstGroup + 2 is the group at
    // index 2. This must be read before the array is swapped below.
    const Dict group = filter >= Tag::FirstGroup ? pass.groups().at(filter - Tag::FirstGroup).toDict() : Dict();
    const bool combination = filter == Tag::GroupCombination || dicBool(group, QStringLiteral("Combination"));
    // Outside the group filters only the search applies: no group array, no sets.
    const Array groups = pass.groups();
    if (!combination)
        pass.setGroups(Array::make());
    const Dict searchOnly = combination ? base : settings.noGroupFilter;
    const qint64 now = qint64(nowDate().secs);
    // The settings are read once per pass, not once per article.
    const bool showInaktive = prefBool(kShowInaktiveArtikel, false);
    // 0 means that no supplier is chosen, which also holds without a store.
    const qint64 liefFilter = store ? store->liefFilterLink : 0;
    const bool filterInvers = settings.filterInvers;
    const auto shown = [&](const Dict &a) { return artikelShown(a, liefFilter, showInaktive); };
    const auto active = [showInaktive](const Dict &a) {
        return showInaktive || !a.entries().flag(DictEntries::InaktivFlag);
    };
    const auto deletedFlag = [](const Dict &a) { return a.entries().flag(DictEntries::DeletedFlag); };
    // Built once and kept for the whole loop; empty when the group has no condition.
    const std::function<bool(const Dict &)> groupCondition =
        dicBool(group, QStringLiteral("GroupCondition")) ? artikelConditionTest(group) : nullptr;

    qint64 all = 0;
    if (filter == Tag::BundlesOfMarked) {
        for (const Dict &a : RecordPass(articles)) {
            // The count of an earlier pass is removed first, also from deleted articles, so that
            // just the bundles found now carry one.
            a.remove(kInUse);
            if (dicBool(a, artkey::kDeleted))
                continue;
            ++all;
            qint64 inUse = 0;
            for (const Value &m : dicObject(a, artkey::kBundleArray).toArray().items()) {
                const Dict member = store ? store->dic4sortLink(dicLong(m.toDict(), artkey::kArtklLink)) : Dict();
                // Rows are counted: a bundle with three rows, two of them for marked articles,
                // gets 2. Without a store no member is found and no bundle is listed.
                if (dicBool(member, kMark))
                    ++inUse;
            }
            if (inUse > 0) {
                setDicLong(a, kInUse, inUse);
                pass.calcCondition(a, searchOnly);
            }
        }
    } else if (filter != Tag::Nothing) {
        // All articles without a supplier chosen read the flags alone, unless
        // the search reads the values.
        const bool flagsOnly = filter == Tag::AllArticles && liefFilter == 0 && !pass.searchReadsEntries();
        for (const Dict &a : RecordPass(articles, flagsOnly ? RecordPass::Reads::Flags : RecordPass::Reads::Entries)) {
            const bool deleted = deletedFlag(a);
            // Counted before the filter is applied, so the total doesn't depend on the tag.
            if (!deleted)
                ++all;
            bool passes = false;
            switch (filter) {
            case Tag::AllArticles: passes = !deleted && shown(a); break;
            case Tag::BelowTarget: passes = !deleted && artikelBelowTarget(a) && shown(a); break;
            case Tag::OrdersUncovered: passes = !deleted && artikelOrdersUncovered(a) && shown(a); break;
            case Tag::ToOrder:
                passes = !deleted && (artikelOrdersUncovered(a) || artikelBelowTarget(a)) && shown(a);
                break;
            case Tag::SoldInMarked: passes = dicLongLong(a, artkey::kVerkauft) != 0 && shown(a); break;
            case Tag::SoldToContact:
                // With the inverted filter the list shows the articles the contact has not bought.
                passes = (filterInvers ? dicLongLong(a, artkey::kVerkauft) == 0
                                       : dicLongLong(a, artkey::kVerkauft) != 0) &&
                         shown(a);
                break;
            case Tag::Reminders:
                // The check for the key comes first, so an article without a reminder is not
                // judged by an empty date. Reminders still to come are left out.
                passes = !deleted && a.contains(artkey::kRemindTime) && dicDate(a, artkey::kRemindTime).secs < now;
                break;
            case Tag::Changed: passes = dicBool(a, QStringLiteral("Changed")) && shown(a); break;
            case Tag::WithSyncData: passes = hasSyncData(a); break;
            case Tag::Deleted: passes = deleted; break;
            case Tag::GroupCombination: passes = shown(a) && active(a); break;
            default:
                // For a combination the pass judges the groups itself through `base`. A single
                // group is decided here, by its condition if it has one and otherwise by
                // membership through its link.
                if (combination)
                    passes = shown(a) && active(a);
                else
                    passes = shown(a) && active(a) &&
                             (groupCondition ? groupCondition(a) : isGroupMember(a, dicLong(group, artkey::kLink)));
                break;
            }
            if (passes)
                pass.calcCondition(a, searchOnly);
        }
    } else {
        // Nothing is handed to the pass, so the list stays empty while the total is still counted.
        for (const Dict &a : RecordPass(articles, RecordPass::Reads::Flags))
            if (!deletedFlag(a))
                ++all;
    }
    // Gives the pass back the groups taken away above. A return added before this line would leave
    // it without them.
    pass.setGroups(groups);
    return all;
}

} // namespace orv
