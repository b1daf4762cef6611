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
} // namespace firmstores

template <class Store> Store *firmStore()
{
    if (RecordStore *s = firmstores::find(typeid(Store)))
        return static_cast<Store *>(s);
    auto made = std::make_unique<Store>();
    Store *store = made.get();
    firmstores::adopt(typeid(Store), std::move(made));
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
