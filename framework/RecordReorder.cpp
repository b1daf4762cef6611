#include "framework/RecordReorder.h"

#include "core/record/Value.h"

#include <algorithm>

namespace orv {

namespace {
bool holds(const QList<Dict> &list, const Dict &record)
{
    return std::any_of(list.begin(), list.end(), [&](const Dict &d) { return d.same(record); });
}
} // namespace

qsizetype moveRecordsBefore(const Array &records, const QList<Dict> &moving, const Dict &anchor)
{
    QList<Dict> found;
    qsizetype missing = 0;
    for (const Dict &record : moving) {
        if (records.indexOfIdentical(Value(record)) < 0)
            ++missing;
        else if (!holds(found, record))
            found.append(record);
    }

    // The record the moved ones will stand before, chosen before any moves
    // so that records taken from above it do not shift the place.
    Dict before;
    if (anchor) {
        for (qsizetype i = records.indexOfIdentical(Value(anchor)); i >= 0 && i < records.count(); ++i) {
            const Dict candidate = records.at(i).toDict();
            if (!holds(found, candidate)) {
                before = candidate;
                break;
            }
        }
    }

    for (const Dict &record : found)
        records.removeIdentical(Value(record));
    qsizetype at = before ? records.indexOfIdentical(Value(before)) : records.count();
    for (const Dict &record : found)
        records.insert(at++, Value(record));
    return missing;
}

} // namespace orv
