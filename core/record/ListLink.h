#pragma once
// The one allocator of Links for the entries of lists (small lists, record
// lists, the firm list). A Link holds a 24-bit count and, in the top 8
// bits, the number of the station that made the entry ("ClientServer"), so
// entries made on different stations never collide.

#include "core/record/Value.h"

#include <QString>

namespace orv {

inline constexpr qint64 kListLinkCountMask = 0xFFFFFF;

// The next Link for a new entry of the array: one more than the highest
// count in use and than the highest count ever given in this list (kept
// in `root` under "ListLinkMax", by list name, so that a Link removed for
// good is not given again). From 0xFF0000 on every allocation warns; at
// 0xFFFFFF no Link is given: the error box says so and the answer is 0.
qint64 calcNextListLink(const Array &array, const QString &name, const Dict &root = Dict());

// While one lives, the highest count of each list is read from its records
// once and then kept: an import that adds thousands of entries one by one
// costs no pass over all of them per entry. Only for work that adds
// entries through calcNextListLink alone (nothing else changes the list
// meanwhile). Batches don't nest: an inner one does nothing.
class ListLinkBatch {
public:
    ListLinkBatch();
    ~ListLinkBatch();
    ListLinkBatch(const ListLinkBatch &) = delete;
    ListLinkBatch &operator=(const ListLinkBatch &) = delete;

private:
    bool outer_ = false;
};

} // namespace orv
