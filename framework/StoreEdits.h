#pragma once
// Counts the changes made through each record store: setChanged, new and
// removed records, a new record array. An index kept beside a store's
// records (the numbers the sync receivers look up) is good while the
// store's count stands.

#include <QtGlobal>

namespace orv {

class RecordStore;

quint64 storeEditCount(const RecordStore *store);
void noteStoreEdit(const RecordStore *store);

} // namespace orv
