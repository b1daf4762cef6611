#include "framework/RecordNumberIndex.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

#include <algorithm>

namespace orv {

RecordNumberIndex::RecordNumberIndex(const Array &records, const QString &key, qint64 (*numberOf)(const QString &),
                                     Qt::CaseSensitivity sensitivity)
    : key_(key), numberOf_(numberOf), sensitivity_(sensitivity)
{
    // Room for every record at once: a store of 100,000 records is read
    // without the tables growing step by step.
    byNumber_.reserve(records.count());
    numberOfRecord_.reserve(records.count());
    for (const Value &v : records.items()) {
        const Dict d = v.toDict();
        if (!dicBool(d, reckey::kDeleted))
            add(d);
    }
}

QString RecordNumberIndex::fold(const QString &nr) const
{
    return sensitivity_ == Qt::CaseInsensitive ? nr.toCaseFolded() : nr;
}

Dict RecordNumberIndex::find(const QString &nr, const Dict &excluded) const
{
    const auto it = byNumber_.constFind(fold(nr));
    if (it == byNumber_.constEnd())
        return {};
    for (auto r = it->crbegin(); r != it->crend(); ++r)
        if (!r->same(excluded))
            return *r;
    return {};
}

void RecordNumberIndex::add(const Dict &record)
{
    remove(record);
    const QString nr = dicString(record, key_);
    numberOfRecord_.insert(record.identity(), nr);
    byNumber_[fold(nr)].append(record);
    const qint64 n = numberOf_(nr);
    ++used_[n];
    highest_ = std::max(highest_, n);
}

void RecordNumberIndex::remove(const Dict &record)
{
    const auto known = numberOfRecord_.constFind(record.identity());
    if (known == numberOfRecord_.constEnd())
        return;
    const QString nr = *known;
    numberOfRecord_.erase(known);
    QList<Dict> &same = byNumber_[fold(nr)];
    same.removeIf([&](const Dict &d) { return d.same(record); });
    if (same.isEmpty())
        byNumber_.remove(fold(nr));
    const qint64 n = numberOf_(nr);
    if (--used_[n] <= 0) {
        used_.remove(n);
        if (n >= searchStart_ && n < searchFrom_)
            searchFrom_ = n; // free again
    }
    // The largest stays as it was: numbers are not given twice in one run.
}

qint64 RecordNumberIndex::nextFree(qint64 start) const
{
    if (start == 0)
        return highest_ + 1;
    // Every number from the start up to the last answer was in use then;
    // the search goes on from there (a removal moves it back).
    if (start != searchStart_ || searchFrom_ < start) {
        searchStart_ = start;
        searchFrom_ = start;
    }
    while (used_.contains(searchFrom_))
        ++searchFrom_;
    return searchFrom_;
}

} // namespace orv
