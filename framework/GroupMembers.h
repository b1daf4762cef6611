#pragma once
// Which records of a store belong to a group, by their group set
// ("GroupIdxSet"), so that a list filtered by one group passes over its
// members only instead of over the whole store. A list window keeps one.
// The members are found in one pass over the store; after changes only the
// records the change journal names (Containers.h) are looked at again:
// a record's own change (its flags, its set replaced) or one of its set,
// and records added behind the others. Records removed or moved and a
// journal that no longer reaches back start over. Another group below 64
// is read from the groups kept per record; a higher one starts over.

#include "core/record/Containers.h"
#include "framework/ContainerOwners.h"

#include <vector>

namespace orv {

class GroupMembers {
public:
    // The records of `data` whose group set holds `group`, in the store's order.
    Array members(const Array &data, quint64 group);
    // The count of the store's records not flagged "Deleted", read with the
    // members (valid after members()).
    qint64 liveCount() const { return liveCount_; }
    // Lets go of the records held unless they are those of `data` (a store
    // read anew leaves its old records to be freed).
    void forgetOther(const Array &data);
    void clear();

private:
    void findAll(const Array &data, quint64 group);
    void forgetAllBut(bool handles); // clear(), keeping the handles or not
    void findGroup(quint64 group);   // below 64, from the groups known
    // Looks at the changed records again; false when only a whole pass can tell.
    bool followChanges();
    // Who holds what, at the first change after a whole pass (a list shown
    // once and left does without).
    void findOwners();
    bool onlyAppended() const; // the records known are where they were
    void lookAgain(qsizetype at);

    Array data_;
    quint64 group_ = 0;
    quint64 known_ = 0;             // the change count the members match
    Array found_;                   // the members, in the store's order
    std::vector<qsizetype> places_; // of the members in the store, ascending
    // Per record: the record (held, so that no other takes its address
    // while its identity is in owners_), its flag, its set and groups.
    std::vector<Dict> records_;
    std::vector<bool> live_;      // not flagged "Deleted"
    std::vector<IndexSet> sets_;  // null for none
    std::vector<quint64> groups_; // those below 64, one bit each
    qint64 liveCount_ = 0;
    // The records and their sets, each with the place of the record that
    // holds it (kept as the owner's tag).
    ContainerOwners owners_;
};

} // namespace orv
