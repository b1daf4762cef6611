#include "framework/GroupMembers.h"

#include "core/record/RecordPass.h"
#include "core/record/Value.h"

namespace orv {

bool GroupMembers::current(const Array &data) const { return data.same(data_) && known_ == recordMutationCount(); }

Array GroupMembers::members(const Array &data, quint64 group)
{
    if (!current(data)) {
        clear();
        data_ = data;
        known_ = recordMutationCount();
    }
    if (const auto it = members_.constFind(group); it != members_.cend())
        return *it;
    // The lists only refer to the records: no change of any record.
    const UncountedMutations uncounted;
    const Array found = Array::make();
    static const QString key = QStringLiteral("GroupIdxSet");
    qint64 live = 0;
    for (const Dict &record : RecordPass(data, key)) {
        if (!record.entries().flag(DictEntries::DeletedFlag))
            ++live;
        const Value *held = record.entries().find(key);
        if (held && held->indexSetRef().contains(group))
            found.append(Value(record));
    }
    liveCount_ = live;
    members_.insert(group, found);
    return found;
}

void GroupMembers::clear()
{
    data_ = Array();
    members_.clear();
    known_ = 0;
    liveCount_ = 0;
}

} // namespace orv
