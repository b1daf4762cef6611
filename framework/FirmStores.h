#pragma once
// The owner of the open firm's record stores. Each store class reaches its
// one object through its adr4c(), which asks here; the object is made on
// first use and lives for the run: a firm start sets every store up anew
// through the table of data files (the list windows keep viewing the same
// objects). A test's reset replaces them all at once (`replaceFirmStores`),
// so no store needs a reset function of its own.

#include "framework/RecordStore.h"

#include <memory>
#include <typeindex>

namespace orv {

namespace firmstores {
RecordStore *find(std::type_index type);
void adopt(std::type_index type, std::unique_ptr<RecordStore> store);
// Counts the replacements and exchanges of the stores: a store found
// before stays the one to use while the count is the same.
quint64 generation();
} // namespace firmstores

template <class Store> Store *firmStore()
{
    // Passes over a million records reach a store per record: the store is
    // remembered instead of being looked up by its type's name each time.
    static Store *known = nullptr;
    static quint64 knownGeneration = 0;
    const quint64 now = firmstores::generation();
    if (known && knownGeneration == now)
        return known;
    Store *store = nullptr;
    if (RecordStore *s = firmstores::find(typeid(Store))) {
        store = static_cast<Store *>(s);
    } else {
        auto made = std::make_unique<Store>();
        store = made.get();
        firmstores::adopt(typeid(Store), std::move(made));
    }
    known = store;
    knownGeneration = now;
    return store;
}

// Destroys every store of the firm and empties the store table; the next
// adr4c() makes each anew.
void replaceFirmStores();

// The stores of another firm kept aside with their store table: the sync
// tests run several stations, each with its own data, in one process.
class FirmStoreSet {
public:
    FirmStoreSet();
    ~FirmStoreSet();
    FirmStoreSet(const FirmStoreSet &) = delete;
    FirmStoreSet &operator=(const FirmStoreSet &) = delete;
    struct Content;

private:
    friend void swapFirmStores(FirmStoreSet &set);
    std::unique_ptr<Content> content_;
};

// Exchanges the open firm's stores (and store table) with the set's.
void swapFirmStores(FirmStoreSet &set);

} // namespace orv
