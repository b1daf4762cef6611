#pragma once
// Group helpers of the contact lists: the sort key of a record's groups,
// the member counts, the names shown in the "Gruppe" column and the clean-up
// of a small list after loading.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

// The 64-bit key that orders records by the list positions of their
// groups: the first position (1-based) in the top 14 bits, then up to five
// further positions in 10 bits each.
qint64 calcGroupSortWords(const Array &groups, const IndexSet &links);

// "Member" of every group = the records not deleted that hold its Link.
void calcGroupMemberAnz(const Array &records, const Array &groups, const QString &key);

// After loading a small list: no "Changed"; deleted entries go, except in a
// network while they still have something to send.
void cleanListArray(const Array &array);

// The names of the record's groups as shown in a list cell, each cut to
// its share of the width (or to the limit when the width is 0).
struct GroupName {
    QString name;
    Dict group;
};
QList<GroupName> groupNames(const Array &groups, const IndexSet &links, qint64 limit, qint64 width);

} // namespace orv
