/*
 * Keeps the counts by store address; reading a store never noted gives 0 and adds no entry.
 */
#include "framework/StoreEdits.h"

#include <QHash>

namespace orv {

namespace {
QHash<const RecordStore *, quint64> &edits()
{
    static QHash<const RecordStore *, quint64> counts;
    return counts;
}
} // namespace

quint64 storeEditCount(const RecordStore *store) { return edits().value(store); }

void noteStoreEdit(const RecordStore *store) { ++edits()[store]; }

} // namespace orv
