#include "framework/GroupMembers.h"

#include "core/record/RecordPass.h"
#include "core/record/Value.h"

#include <algorithm>

namespace orv {

namespace {
const QString &groupSetKey()
{
    static const QString key = QStringLiteral("GroupIdxSet");
    return key;
}

// A record's place in the store as the tag of a container's owner: the
// places are all that is looked up, so no table of the records is needed.
const void *tagOf(qsizetype at) { return reinterpret_cast<const void *>(quintptr(at)); }
qsizetype placeOf(const void *tag) { return qsizetype(reinterpret_cast<quintptr>(tag)); }

// The groups below 64 a set holds, one bit each.
quint64 lowGroups(const IndexSet &set)
{
    quint64 bits = 0;
    for (const IndexSet::Range &r : set.ranges()) {
        if (r.first >= 64)
            break;
        const quint64 end = std::min<quint64>(64, r.first + std::min<quint64>(r.length, 64));
        for (quint64 g = r.first; g < end; ++g)
            bits |= quint64(1) << g;
    }
    return bits;
}

} // namespace

Array GroupMembers::members(const Array &data, quint64 group)
{
    if (!data.same(data_) || found_.isNull() || !followChanges() || (group != group_ && group >= 64))
        findAll(data, group);
    else if (group != group_)
        findGroup(group);
    known_ = recordMutationCount();
    return found_;
}

void GroupMembers::findAll(const Array &data, quint64 group)
{
    // The handles are replaced place by place, each while its record is at
    // hand, rather than let go of in a pass of their own.
    const qsizetype n = data.count();
    records_.resize(size_t(n));
    sets_.resize(size_t(n));
    forgetAllBut(true);
    data_ = data;
    group_ = group;
    // The lists only refer to the records: no change of any record.
    const UncountedMutations uncounted;
    found_ = Array::make();
    live_.assign(size_t(n), false);
    groups_.assign(size_t(n), 0);
    const RecordPass pass(data, groupSetKey());
    qsizetype at = 0;
    for (auto it = pass.begin(), end = pass.end(); it != end; ++it, ++at) {
        const Dict &record = *it;
        records_[size_t(at)] = record;
        const bool live = !record.entries().flag(DictEntries::DeletedFlag);
        live_[size_t(at)] = live;
        liveCount_ += live ? 1 : 0;
        const IndexSet &set = it.heldSet();
        sets_[size_t(at)] = set;
        if (set)
            groups_[size_t(at)] = lowGroups(set);
        if (set.contains(group)) {
            found_.append(Value(record));
            places_.push_back(at);
        }
    }
}

void GroupMembers::findGroup(quint64 group)
{
    group_ = group;
    places_.clear();
    const UncountedMutations uncounted;
    found_ = Array::make();
    const quint64 bit = quint64(1) << group;
    for (size_t at = 0; at < groups_.size(); ++at) {
        if (groups_[at] & bit) {
            found_.append(data_.at(qsizetype(at)));
            places_.push_back(qsizetype(at));
        }
    }
}

void GroupMembers::findOwners()
{
    // From the handles kept: no record is read.
    for (size_t at = 0; at < records_.size(); ++at) {
        owners_.add(records_[at].identity(), tagOf(qsizetype(at)));
        if (sets_[at])
            owners_.add(sets_[at].identity(), tagOf(qsizetype(at)));
    }
}

bool GroupMembers::followChanges()
{
    if (known_ == recordMutationCount())
        return true;
    std::vector<const void *> containers;
    if (!changedContainersSince(known_, [&containers](const void *c) { containers.push_back(c); }))
        return false;
    const bool arrayChanged =
        std::find(containers.cbegin(), containers.cend(), data_.identity()) != containers.cend();
    if (arrayChanged && !onlyAppended())
        return false;
    if (owners_.size() == 0)
        findOwners();
    std::vector<qsizetype> changed;
    for (const void *container : containers)
        owners_.forEachOwner(container, [&changed](const void *tag) { changed.push_back(placeOf(tag)); });
    const UncountedMutations uncounted;
    // Records added behind the others are read like changed ones.
    for (qsizetype at = qsizetype(records_.size()); at < data_.count(); ++at) {
        const Dict &record = data_.items().at(at).dictRef();
        records_.push_back(record);
        live_.push_back(false);
        sets_.emplace_back();
        groups_.push_back(0);
        owners_.add(record.identity(), tagOf(at));
        changed.push_back(at);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const qsizetype at : changed)
        lookAgain(at);
    return true;
}

bool GroupMembers::onlyAppended() const
{
    const QList<Value> &items = data_.items();
    if (items.size() < qsizetype(records_.size()))
        return false;
    for (size_t at = 0; at < records_.size(); ++at)
        if (!items.at(qsizetype(at)).dictRef().same(records_[at]))
            return false;
    return true;
}

void GroupMembers::lookAgain(qsizetype at)
{
    const Dict record = data_.at(at).toDict();
    const bool live = !record.entries().flag(DictEntries::DeletedFlag);
    if (live != live_[size_t(at)]) {
        live_[size_t(at)] = live;
        liveCount_ += live ? 1 : -1;
    }
    const Value *held = record.entries().find(groupSetKey());
    const IndexSet set = held ? held->toIndexSet() : IndexSet();
    sets_[size_t(at)] = set;
    groups_[size_t(at)] = lowGroups(set);
    // A set put in since is noted too. The pair of a set replaced stays: should
    // another container take over its address, this record is only looked at
    // once more.
    if (set)
        owners_.add(set.identity(), tagOf(at));
    const bool member = set.contains(group_);
    const auto place = std::lower_bound(places_.begin(), places_.end(), at);
    const qsizetype row = qsizetype(place - places_.begin());
    const bool was = place != places_.end() && *place == at;
    if (member && !was) {
        places_.insert(place, at);
        found_.insert(row, Value(record));
    } else if (!member && was) {
        places_.erase(place);
        found_.removeAt(row);
    }
}

void GroupMembers::forgetOther(const Array &data)
{
    if (!data.same(data_))
        clear();
}

void GroupMembers::clear() { forgetAllBut(false); }

void GroupMembers::forgetAllBut(bool handles)
{
    data_ = Array();
    group_ = 0;
    known_ = 0;
    found_ = Array();
    places_.clear();
    if (!handles) {
        records_.clear();
        sets_.clear();
    }
    live_.clear();
    groups_.clear();
    liveCount_ = 0;
    owners_.clear();
}

} // namespace orv
