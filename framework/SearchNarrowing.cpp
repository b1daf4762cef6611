#include "framework/SearchNarrowing.h"

#include "core/record/Value.h"

namespace orv {

namespace {
// A longer chain would only cost memory: each step holds its rows.
constexpr qsizetype kMaxSteps = 32;
} // namespace

const SearchNarrowing::Step *SearchNarrowing::longestPrefix(const QString &search, const Array &data, qint64 filter,
                                                            bool allowed)
{
    if (!allowed || !valid_ || stamp_ != recordMutationCount() || !data.same(data_) || filter != filter_) {
        clear();
        data_ = data;
        filter_ = filter;
        return nullptr;
    }
    // The longest remembered search that the new one extends; words are
    // matched as substrings, so its rows hold every row of the new search.
    while (!steps_.isEmpty() && !search.startsWith(steps_.constLast().search))
        steps_.removeLast();
    if (steps_.isEmpty())
        return nullptr;
    return &steps_.constLast();
}

void SearchNarrowing::remember(const QString &search, const std::vector<qsizetype> &rows, qint64 allCount)
{
    if (steps_.isEmpty())
        allCount_ = allCount;
    if (!steps_.isEmpty() && steps_.constLast().search == search)
        steps_.removeLast();
    if (steps_.size() >= kMaxSteps)
        steps_.removeFirst();
    steps_.append({search, rows, allCount});
    settle();
}

void SearchNarrowing::settle()
{
    stamp_ = recordMutationCount();
    valid_ = true;
}

void SearchNarrowing::settleOwnChange(quint64 before)
{
    if (valid_ && stamp_ == before)
        stamp_ = recordMutationCount();
}

void SearchNarrowing::clear()
{
    steps_.clear();
    data_ = Array();
    allCount_ = -1;
    valid_ = false;
}

} // namespace orv
