#include "sync/ChangedRecords.h"

#include "core/record/SyncMarks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace orv {

namespace {
quint64 changedRecordsPass = 1;
quint64 acceptedGeneration = 1;

struct PassContext {
    bool active = false;
    Seconds1904 now = 0;
    qint64 restKey = 0;
    std::vector<std::pair<Dict, Seconds1904>> resting; // noted in this pass
    std::vector<ChangedRecords *> taken;               // the lists the pass took its records from
};
PassContext &passContext()
{
    static PassContext pass;
    return pass;
}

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

ChangedRecords::Pass::Pass(Seconds1904 now, qint64 restKey)
{
    ++changedRecordsPass;
    PassContext &pass = passContext();
    pass.active = true;
    pass.now = now;
    pass.restKey = restKey;
    pass.resting.clear();
    pass.taken.clear();
}

ChangedRecords::Pass::~Pass()
{
    PassContext &pass = passContext();
    pass.active = false;
    // The records found resting go to rest in the list that holds them.
    for (const auto &[record, until] : pass.resting) {
        const void *id = record.identity();
        for (ChangedRecords *list : pass.taken) {
            if (!list->known_.contains(id))
                continue;
            if (!list->resting_.contains(id)) {
                list->resting_.insert(id, record);
                list->wakeAt_.emplace(until, id);
            }
            break;
        }
    }
    pass.resting.clear();
    pass.taken.clear();
}

void ChangedRecords::peerAccepted() { ++acceptedGeneration; }

void ChangedRecords::rest(const Dict &record, Seconds1904 until)
{
    PassContext &pass = passContext();
    if (pass.active && record)
        pass.resting.emplace_back(record, until);
}

void ChangedRecords::wake(bool all, Seconds1904 now)
{
    if (all) {
        for (const Dict &d : std::as_const(resting_))
            listed_.append(d);
        resting_.clear();
        wakeAt_.clear();
        return;
    }
    while (!wakeAt_.empty() && wakeAt_.begin()->first <= now) {
        unrest(wakeAt_.begin()->second);
        wakeAt_.erase(wakeAt_.begin());
    }
}

void ChangedRecords::unrest(const void *identity)
{
    const auto it = resting_.find(identity);
    if (it == resting_.end())
        return;
    listed_.append(*it);
    resting_.erase(it);
}

qsizetype ChangedRecords::size() const
{
    qsizetype n = 0;
    QSet<const void *> seen;
    for (const Dict &d : listed_)
        if (!resting_.contains(d.identity()) && hasSyncData(d) && !seen.contains(d.identity())) {
            seen.insert(d.identity());
            ++n;
        }
    for (const Dict &d : resting_)
        n += hasSyncData(d) ? 1 : 0;
    return n;
}

void ChangedRecords::refill()
{
    walked_ = access_.array();
    listed_.clear();
    known_.clear();
    resting_.clear();
    wakeAt_.clear();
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
    if (known_.contains(record.identity())) {
        unrest(record.identity()); // marked again: it may be due now
        return true;
    }
    if (indexOf(record, mayRenew) < 0)
        return false;
    add(record);
    return true;
}

std::vector<ChangedRecords::Listed> ChangedRecords::take()
{
    PassContext &pass = passContext();
    if (pass.active) {
        if (std::find(pass.taken.begin(), pass.taken.end(), this) == pass.taken.end())
            pass.taken.push_back(this);
        const bool all = restGeneration_ != acceptedGeneration || restKey_ != pass.restKey;
        restGeneration_ = acceptedGeneration;
        restKey_ = pass.restKey;
        wake(all, pass.now);
    }
    std::vector<Listed> out;
    out.reserve(size_t(listed_.size()));
    QSet<const void *> seen; // a woken record may be listed twice
    qsizetype kept = 0;
    for (qsizetype i = 0; i < listed_.size(); ++i) {
        const Dict d = listed_.at(i);
        if (resting_.contains(d.identity()) || seen.contains(d.identity()))
            continue;
        seen.insert(d.identity());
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
