#include "framework/ListFilterPass.h"

#include "core/record/Value.h"

#include <QSet>
#include <cstdint>

namespace orv {

ListFilterPass::ListFilterPass() = default;

ListFilterPass::~ListFilterPass() = default;

void ListFilterPass::begin(Setup setup)
{
    setup_ = std::move(setup);
    const bool narrowable = setup_.narrowable;
    cachedSearch_ = setup_.texts && !setup_.search.isEmpty();
    // Where the filter looks at the records' content alone, the cache
    // finds the records holding the words and the pass sees only them.
    searchedOnly_ = cachedSearch_ && narrowable;
    // Only a key typed into the search narrows: other callers recalculate
    // after changes the change count does not see (the deleted records shown, ...).
    // Asked first: a whole pass drops the remembered rows, so that the rows
    // below are emptied in place instead of copied away from them. Where
    // the cache finds the records, the remembered rows serve only a search
    // typed back to.
    const SearchNarrowing::Step *step =
        narrowing_.longestPrefix(setup_.search, setup_.data, setup_.filter,
                                 setup_.typing && narrowable && (!searchedOnly_ || setup_.keepRows));
    kept_ = setup_.keepRows && step && step->search == setup_.search;
    candidates_ = step && !kept_ && !searchedOnly_ ? &step->rows : nullptr;
    // The last pass's rows are places: they go without a look at their records.
    rows_.clear();
    extra_.clear();
    rowsArray_ = Array();
    shown_ = setup_.data.items();
    keptAllCount_ = kept_ ? step->allCount : -1;
    if (kept_)
        rows_ = step->rows;
    words_ = searchWords(setup_.search);
    if (setup_.texts)
        textCache_.begin(setup_.data, *setup_.texts, words_);
    else
        textCache_.clear();
    // Visited by their places: no list of handles of them is made.
    positions_ = searchedOnly_ && !kept_ ? &textCache_.matchingPositions() : nullptr;
    groupFilter_ = std::make_unique<GroupFilter>(setup_.base, setup_.groups, setup_.conditionFor);
    markedRows_.clear();
    passedCount_ = 0;
    active_ = true;
}

qint64 ListFilterPass::end(qint64 counted)
{
    qint64 all = counted;
    if (kept_)
        all = keptAllCount_;
    else if (searchedOnly_)
        all = textCache_.liveCount(); // the pass saw the records found only
    else if (candidates_)
        all = narrowing_.allCount(); // the pass saw the candidates only
    positions_ = nullptr;
    textCache_.end();
    cachedSearch_ = false;
    candidates_ = nullptr;
    if (kept_)
        narrowing_.settle(); // remembered as they are
    else if ((searchedOnly_ && !setup_.keepRows) || !rowsArePlaces())
        narrowing_.clear(); // the cache narrows itself, or the rows are not all the store's
    else
        narrowing_.remember(setup_.search, rows_, all);
    searchedOnly_ = false;
    kept_ = false;
    groupFilter_.reset();
    otherFilter_.reset();
    otherFilterBase_ = Dict();
    otherFilterGroups_ = Array();
    active_ = false;
    return all;
}

void ListFilterPass::settleOwnChange(quint64 before, bool rowsToo)
{
    if (rowsToo)
        narrowing_.settleOwnChange(before);
    textCache_.settleOwnChange(before);
}

void ListFilterPass::readSearchTextsAhead(const Array &data, const SearchTexts &texts,
                                          const std::function<bool()> &enough)
{
    if (!active_)
        textCache_.readAheadSome(data, texts, enough);
}

bool ListFilterPass::calcCondition(const Dict &record, const Dict &base)
{
    if (!compareAllStrings(record))
        return false;
    if (groupFilter_ && base.same(setup_.base)) {
        if (!groupFilter_->passes(record))
            return false;
    } else if (groupFilter_) {
        // Inside a recalculation with another filter dictionary: built once
        // for the pass, not for every record.
        if (!otherFilter_ || !otherFilterBase_.same(base) || !otherFilterGroups_.same(setup_.groups)) {
            otherFilter_ = std::make_unique<GroupFilter>(base, setup_.groups, setup_.conditionFor);
            otherFilterBase_ = base;
            otherFilterGroups_ = setup_.groups;
        }
        if (!otherFilter_->passes(record))
            return false;
    } else {
        const GroupFilter filter(base, setup_.groups, setup_.conditionFor);
        if (!filter.passes(record))
            return false;
    }
    return add(record);
}

bool ListFilterPass::addIfSearched(const Dict &record) { return compareAllStrings(record) && add(record); }

bool ListFilterPass::add(const Dict &record)
{
    if (record.entries().flag(DictEntries::MarkFlag))
        markedRows_ << rowCount();
    ++passedCount_;
    rows_.push_back(placeOf(record));
    if (rowsArray_)
        rowsArray_ = Array();
    return true;
}

ListFilterPass::Row ListFilterPass::placeOf(const Dict &record)
{
    // A record read in place from the store's array is the dictionary a
    // value of that array holds: its address tells the place.
    const Value *first = shown_.constData();
    const auto at = reinterpret_cast<std::uintptr_t>(&record);
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t bytes = sizeof(Value) * std::uintptr_t(shown_.size());
    if (at >= start && at - start < bytes && (at - start) % sizeof(Value) == 0) {
        const qsizetype place = qsizetype((at - start) / sizeof(Value));
        if (&first[place].dictRef() == &record)
            return place;
    }
    extra_.append(Value(record));
    return shown_.size() + extra_.size() - 1;
}

const Dict &ListFilterPass::rowRecord(qsizetype row) const
{
    static const Dict none;
    if (row < 0 || row >= rowCount())
        return none;
    const Row at = rows_[size_t(row)];
    return at < shown_.size() ? shown_.at(at).dictRef() : extra_.at(at - shown_.size()).dictRef();
}

Array ListFilterPass::rows() const
{
    if (!rowsArray_) {
        const UncountedMutations uncounted; // a list of the rows, no change of a record
        rowsArray_ = Array::make();
        rowsArray_.reserve(rowCount());
        for (qsizetype r = 0; r < rowCount(); ++r)
            rowsArray_.append(Value(rowRecord(r)));
    }
    return rowsArray_;
}

QList<qsizetype> ListFilterPass::rowsOf(const QList<Dict> &records) const
{
    QList<qsizetype> found;
    if (records.isEmpty())
        return found;
    // By identity in a set: a user may have marked thousands of rows before
    // the key that takes the kept rows back.
    QSet<const void *> wanted;
    wanted.reserve(records.size());
    for (const Dict &record : records)
        wanted.insert(record.identity());
    for (qsizetype r = 0; r < rowCount(); ++r)
        if (wanted.contains(rowRecord(r).identity()))
            found << r;
    return found;
}

void ListFilterPass::clearRows()
{
    rows_.clear();
    extra_.clear();
    shown_.clear();
    rowsArray_ = Array();
    markedRows_.clear();
    passedCount_ = 0;
}

bool ListFilterPass::compareAllStrings(const Dict &record) const
{
    if (setup_.search.isEmpty())
        return true;
    if (searchedOnly_)
        return true; // the pass looks only at records found by the cache
    if (cachedSearch_)
        return textCache_.matches(record);
    const QStringList words = active_ ? words_ : searchWords(setup_.search);
    if (!setup_.wordTest)
        return words.isEmpty();
    return compareAllWords(words, [this, &record](const QString &w) { return setup_.wordTest(record, w); });
}

} // namespace orv
