#include "sync/ChangedRecords.h"

#include "core/record/SyncMarks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace orv {

namespace {
quint64 changedRecordsPass = 1;
} // namespace

ChangedRecords &ChangedRecords::of(quint32 bef, const Access &access)
{
    static std::map<std::pair<const RecordStore *, quint32>, std::unique_ptr<ChangedRecords>> lists;
    std::unique_ptr<ChangedRecords> &list = lists[{access.store, bef}];
    if (!list)
        list = std::make_unique<ChangedRecords>();
    list->access_ = access;
    if (!list->walked_.same(access.array()))
        list->refill();
    return *list;
}

void ChangedRecords::beginPass() { ++changedRecordsPass; }

void ChangedRecords::refill()
{
    walked_ = access_.array();
    listed_.clear();
    known_.clear();
    positions_.clear();
    const qint64 n = access_.count();
    positions_.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const Dict d = access_.dic(i);
        if (!d)
            continue;
        positions_.insert(d.identity(), i);
        if (hasSyncData(d))
            add(d);
    }
    positionsCount_ = n;
    positionsPass_ = changedRecordsPass;
}

void ChangedRecords::add(const Dict &record)
{
    known_.insert(record.identity());
    listed_.append(record);
}

void ChangedRecords::notePositions(qint64 from)
{
    const qint64 n = access_.count();
    if (from == 0)
        positions_.reserve(n);
    for (qint64 i = from; i < n; ++i)
        if (const Dict d = access_.dic(i))
            positions_.insert(d.identity(), i);
    positionsCount_ = n;
}

qint64 ChangedRecords::indexOf(const Dict &record, bool mayRenew)
{
    const auto at = [&]() -> qint64 {
        const auto it = positions_.constFind(record.identity());
        if (it == positions_.constEnd() || *it >= access_.count() || !access_.dic(*it).same(record))
            return -1;
        return *it;
    };
    qint64 found = at();
    if (found >= 0)
        return found;
    // Records came in at the end (a received record, an import): their
    // places alone, so that a station taking in records one by one does
    // not pass over every record of the store for each pass.
    if (access_.count() > positionsCount_) {
        notePositions(positionsCount_);
        found = at();
        if (found >= 0)
            return found;
    }
    if (!mayRenew || positionsPass_ == changedRecordsPass)
        return found;
    // Records moved (a sort, a removal): the positions anew, once per pass
    // at most.
    positions_.clear();
    notePositions(0);
    positionsPass_ = changedRecordsPass;
    return at();
}

bool ChangedRecords::claim(const Dict &record, bool mayRenew)
{
    if (known_.contains(record.identity()))
        return true;
    if (indexOf(record, mayRenew) < 0)
        return false;
    add(record);
    return true;
}

std::vector<ChangedRecords::Listed> ChangedRecords::take()
{
    std::vector<Listed> out;
    out.reserve(size_t(listed_.size()));
    qsizetype kept = 0;
    for (qsizetype i = 0; i < listed_.size(); ++i) {
        const Dict d = listed_.at(i);
        // Replaced by a received record, or removed: it leaves the list.
        const qint64 index = hasSyncData(d) ? indexOf(d, true) : -1;
        if (index >= 0) {
            out.push_back({index, d});
            listed_[kept++] = d;
        } else {
            known_.remove(d.identity());
        }
    }
    listed_.resize(kept);
    std::sort(out.begin(), out.end(), [](const Listed &a, const Listed &b) { return a.index < b.index; });
    return out;
}

void sortMarkedIntoLists(const std::vector<ChangedRecords *> &lists)
{
    for (const Dict &d : takePendingSync()) {
        if (!hasSyncData(d))
            continue;
        // A record is found where its own store's positions say or among
        // the records that came in at its end; only one found in no store
        // that way lets the positions be built anew (a sort moved it), so
        // that a record of one store does not make the others pass over
        // all of theirs.
        const auto claimed = [&](bool mayRenew) {
            return std::any_of(lists.begin(), lists.end(), [&](ChangedRecords *l) { return l->claim(d, mayRenew); });
        };
        if (!claimed(false))
            claimed(true);
    }
}

} // namespace orv
