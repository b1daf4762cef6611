#pragma once
// Which articles the article list shows for each filter tag of its pop-up
// (all, below target, orders uncovered, to order, sold in the marked
// documents, bundles of the marked articles, sold to the contact,
// reminders, changed, waiting for sync, deleted, nothing, the group
// combination, one tag per article group), with the supplier filter and
// the inactive ones. No window: the list window runs it inside its
// recalculation, a test over a store and a ListFilterPass of its own.

#include "core/record/Value.h"

#include <QSet>
#include <functional>

namespace orv {

class ClArtikel;
class ListFilterPass;

// The tags of the article list's filter pop-up; the groups follow from FirstGroup.
struct ArtikelListTags {
    enum Filter : qint64 {
        AllArticles = 0,
        BelowTarget = 1,
        OrdersUncovered = 2,
        ToOrder = 3,
        SoldInMarked = 4,
        BundlesOfMarked = 5,
        SoldToContact = 6,
        Reminders = 7,
        Changed = 8,
        WithSyncData = 9,
        Deleted = 10,
        Nothing = 11,
        GroupCombination = 12,
        FirstGroup = 13,
    };
};

// The preference names of the list's two boxes.
inline const QString kShowInaktiveArtikel = QStringLiteral("ShowInaktiveArtikel");
inline const QString kSearchOnlyBezeich = QStringLiteral("SearchOnlyBezeich");

struct ArtikelListSettings {
    // The article store (its supplier filter, the bundle members by Link).
    ClArtikel *store = nullptr;
    // Filter 6 shows the articles not sold.
    bool filterInvers = false;
    // An empty filter root: outside the group filters only the search applies.
    Dict noGroupFilter;
};

// Fills the rows of the pass for its filter tag (groups from the pass's
// groups) and answers the count of live articles. The filters of the
// documents ask them first (ordered quantities, sales).
qint64 fillArtikelList(ListFilterPass &pass, const ArtikelListSettings &settings);

// The suppliers of the articles the user marked (a supplier row names
// them), for the contact list's filter 1: gathered once for as long as no
// record changes, so a pass over the contacts reads the articles once.
class MarkedSuppliers {
public:
    bool supplies(const ClArtikel &store, qint64 personLink);

private:
    QSet<qint64> links_;
    Array of_;
    quint64 known_ = 0;
};

// The test of one article group's condition for a whole pass, its inputs
// read once; a group whose condition field is unknown is reported once per
// test made, not once per article, and shows nothing.
std::function<bool(const Dict &article)> artikelConditionTest(const Dict &group);

} // namespace orv
