#pragma once
// The functions of group lists that stores and list windows share: whether
// a record is in a group, the member counts, the sort key of a record by
// the positions of its groups, and the text of a record's group names.
// Records name their groups by Link in an index set ("GroupIdxSet").

#include "core/record/Value.h"

#include <QString>

namespace orv {

// Whether the record's "GroupIdxSet" holds the Link.
bool isGroupMember(const Dict &record, qint64 link);

// Whether the two sets share an index above 0.
bool idxSetsIntersect(const IndexSet &a, const IndexSet &b);

// Sets "Member" of every group: the number of records not flagged
// "Deleted" whose index set under `key` holds the group's Link.
void calcGroupMemberAnz(const Array &records, const Array &groups, const QString &key, const QString &name);

// A 64-bit key that sorts records by the list positions of their groups:
// field 1 (14 bits) the 1-based position of the first group, fields 2 to 6
// (10 bits each) the 0-based positions of the further groups; 0 = none.
qint64 calcGroupSortWords(const Array &groups, const IndexSet &set);

// The names of the groups in the set (not deleted, not "NoSync", named),
// separated by ", ", each in its group's colour and cut to `limit`
// characters or, with a width, to width / count - 2.
AttrString groupNamesText(const Array &groups, const IndexSet &set, qint64 limit, qint64 width);

} // namespace orv
