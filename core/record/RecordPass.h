#pragma once
// The records of a long list, visited in order by a pass that reads every
// one of them (a list window's recalculation). Each record is asked of the
// memory some places ahead, so that the wait for one overlaps with the work
// on those before it instead of adding up record by record.

#include "core/record/Value.h"

#include <algorithm>

namespace orv {

class RecordPass {
public:
    explicit RecordPass(const Array &records) : records_(records) {}

    class iterator {
    public:
        iterator(const Value *at, const Value *end) : at_(at), end_(end)
        {
            for (qsizetype i = 0; i < std::min(kAhead, qsizetype(end - at)); ++i)
                at[i].prefetch();
        }
        const Dict &operator*() const { return at_->dictRef(); }
        iterator &operator++()
        {
            ++at_;
            // The record first, its entries once the record has arrived.
            if (end_ - at_ > kAhead)
                at_[kAhead].prefetch();
            if (end_ - at_ > kAhead / 2)
                at_[kAhead / 2].dictRef().prefetchEntries();
            return *this;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

    private:
        static constexpr qsizetype kAhead = 16;
        const Value *at_;
        const Value *end_;
    };

    iterator begin() const { return {first(), last()}; }
    iterator end() const { return {last(), last()}; }

private:
    const Value *first() const { return records_.items().constData(); }
    const Value *last() const { return first() + records_.items().size(); }

    Array records_; // keeps the list alive while the pass runs
};

} // namespace orv
