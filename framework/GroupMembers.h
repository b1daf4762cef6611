#pragma once
// Which records of a store belong to a group, by their group set
// ("GroupIdxSet"), so that a list filtered by one group passes over its
// members only instead of over the whole store. A list window keeps one.
// The members are found in one pass over the store and kept while no
// record changes (the change count, Containers.h); after any change they
// are found again at the next question.

#include "core/record/Containers.h"

#include <QHash>

namespace orv {

class GroupMembers {
public:
    // The records of `data` whose group set holds `group`, in the store's order.
    Array members(const Array &data, quint64 group);
    // The count of the store's records not flagged "Deleted", read with the
    // members (valid after members()).
    qint64 liveCount() const { return liveCount_; }
    void clear();

private:
    bool current(const Array &data) const;

    Array data_;
    quint64 known_ = 0; // the change count the members match
    QHash<quint64, Array> members_;
    qint64 liveCount_ = 0;
};

} // namespace orv
