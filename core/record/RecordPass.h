#pragma once
// The records of a long list (or those of it a search found), visited in
// order by a pass that reads every
// one of them (a list window's recalculation). Each record is asked of the
// memory some places ahead, so that the wait for one overlaps with the work
// on those before it instead of adding up record by record. A pass asks
// only for what it reads: a record's flags (deleted, inactive, marked) sit
// in the record itself, its other values in a block of entries, and an
// index set held in it (a contact's groups) in two blocks more.

#include "core/record/Value.h"

#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace orv {

// The records a pass visits: all of an array, or those at the given
// places of it, ascending (a search cache's finds), without a handle of
// each copied into a list of its own.
struct RecordSelection {
    Array records;
    const std::vector<qsizetype> *positions = nullptr; // null: every record, else valid during the pass

    RecordSelection(const Array &all = Array()) : records(all) {} // NOLINT: an array is every record of it
    RecordSelection(const Array &of, const std::vector<qsizetype> *at) : records(of), positions(at) {}
    // Every record of `data` and nothing else.
    bool isAllOf(const Array &data) const { return !positions && records.same(data); }
};

class RecordPass {
public:
    enum class Reads {
        Flags,   // the record alone
        Entries, // and its entries
    };

    explicit RecordPass(const RecordSelection &records, Reads reads = Reads::Entries)
        : records_(records.records), positions_(records.positions), reads_(reads)
    {}
    // The record, its entries and the index set held under setKey.
    RecordPass(const RecordSelection &records, const QString &setKey)
        : records_(records.records), positions_(records.positions), reads_(Reads::Entries), setKey_(setKey)
    {}

    class iterator {
    public:
        iterator(const RecordPass *pass, qsizetype at, qsizetype end) : pass_(pass), at_(at), end_(end)
        {
            for (qsizetype i = 0; i < std::min(kRecord, end - at); ++i)
                value(at + i).prefetch();
            if (!pass_->setKey_.isEmpty())
                for (qsizetype i = 0; i < std::min(kSet + 1, end - at); ++i)
                    held_[size_t(i)] = findSet(value(at + i).dictRef());
        }
        const Dict &operator*() const { return value(at_).dictRef(); }
        // The index set the record holds under the pass's set key (an
        // empty one when it holds none), looked up once, ahead; for a pass
        // with a set key only.
        const IndexSet &heldSet() const { return *held_[size_t(pos_ % kHeld)]; }
        iterator &operator++()
        {
            ++at_;
            ++pos_;
            // Each stage once the one before it has arrived: the record, its
            // entries, the index set, the set's ranges.
            const qsizetype left = end_ - at_;
            if (left > kRecord)
                value(at_ + kRecord).prefetch();
            if (pass_->reads_ == Reads::Flags)
                return *this;
            if (left > kEntries)
                value(at_ + kEntries).dictRef().prefetchEntries();
            if (pass_->setKey_.isEmpty())
                return *this;
            // The address of the ranges is that of the set's block: taking
            // it reads nothing of the block; reading their data does.
            if (left > kSet) {
                const IndexSet *set = findSet(value(at_ + kSet).dictRef());
                held_[size_t((pos_ + kSet) % kHeld)] = set;
                __builtin_prefetch(&set->ranges());
            }
            if (left > kRanges)
                __builtin_prefetch(held_[size_t((pos_ + kRanges) % kHeld)]->ranges().constData());
            return *this;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

    private:
        static constexpr qsizetype kRecord = 32;
        static constexpr qsizetype kEntries = 24;
        static constexpr qsizetype kSet = 16;
        static constexpr qsizetype kRanges = 8;
        static constexpr qsizetype kHeld = 32; // more than kSet

        const Value &value(qsizetype k) const { return pass_->value(k); }
        const IndexSet *findSet(const Dict &record) const
        {
            static const IndexSet none;
            const Value *held = record.entries().find(pass_->setKey_);
            return held ? &held->indexSetRef() : &none;
        }

        const RecordPass *pass_;
        qsizetype at_;
        qsizetype end_;
        qsizetype pos_ = 0;
        std::array<const IndexSet *, kHeld> held_{};
    };

    iterator begin() const { return {this, 0, count()}; }
    iterator end() const { return {this, count(), count()}; }

private:
    qsizetype count() const { return positions_ ? qsizetype(positions_->size()) : records_.items().size(); }
    const Value &value(qsizetype k) const
    {
        const Value *all = records_.items().constData();
        return positions_ ? all[(*positions_)[size_t(k)]] : all[k];
    }

    Array records_; // keeps the list alive while the pass runs
    const std::vector<qsizetype> *positions_;
    Reads reads_;
    QString setKey_;
};

} // namespace orv
