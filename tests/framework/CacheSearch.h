#pragma once
// One search through a list's search-text cache, as a pass makes it: the
// indexes in `data` of the records the cache finds, in order.

#include "core/record/Containers.h"
#include "core/record/Value.h"
#include "framework/ListSearch.h"
#include "framework/SearchTextCache.h"

#include <vector>

namespace orv::test {

inline std::vector<qsizetype> cacheSearch(SearchTextCache &cache, const Array &data, const SearchTexts &texts,
                                          const QString &search)
{
    cache.begin(data, texts, searchWords(search));
    std::vector<qsizetype> found;
    const Array out = cache.matchingRecords();
    for (const Value &v : out.items())
        found.push_back(data.indexOfIdentical(v));
    cache.end();
    cache.settle();
    return found;
}

} // namespace orv::test
