#include "framework/FirmStores.h"

#include "core/record/SyncMarks.h"

#include <unordered_map>
#include <vector>

namespace orv {

namespace {
struct Owner {
    std::unordered_map<std::type_index, RecordStore *> byType;
    // In the order they were made, destroyed in reverse.
    std::vector<std::unique_ptr<RecordStore>> stores;
    ~Owner()
    {
        while (!stores.empty())
            stores.pop_back();
    }
};

Owner &owner()
{
    // Never destroyed: at the program's end the kernel takes the memory
    // back at once, where freeing a million bookings one by one would keep
    // the ending process busy for a twentieth of a second. The stores stay
    // reachable from here, so a leak check counts none of it.
    static Owner *const o = new Owner;
    return *o;
}

quint64 storesGeneration = 1;
} // namespace

quint64 firmstores::generation() { return storesGeneration; }

RecordStore *firmstores::find(std::type_index type)
{
    const auto it = owner().byType.find(type);
    return it == owner().byType.end() ? nullptr : it->second;
}

void firmstores::adopt(std::type_index type, std::unique_ptr<RecordStore> store)
{
    owner().byType[type] = store.get();
    owner().stores.push_back(std::move(store));
}

struct FirmStoreSet::Content {
    Owner owner;
    std::array<StoreDesc, kStoreSlots> table{};
    PendingSyncRecords pending; // the records marked changed in this set's stores
};

FirmStoreSet::FirmStoreSet() : content_(std::make_unique<Content>())
{
    for (int i = 0; i < kStoreSlots; ++i)
        content_->table[size_t(i)].slot = quint16(i);
}

FirmStoreSet::~FirmStoreSet() = default;

void swapFirmStores(FirmStoreSet &set)
{
    ++storesGeneration;
    std::swap(owner().byType, set.content_->owner.byType);
    std::swap(owner().stores, set.content_->owner.stores);
    std::swap(storeTable(), set.content_->table);
    std::swap(pendingSyncRecords(), set.content_->pending);
}

void replaceFirmStores()
{
    ++storesGeneration; // no store found before is used from here on
    Owner &o = owner();
    o.byType.clear();
    while (!o.stores.empty())
        o.stores.pop_back();
    resetStoreTable();
    pendingSyncRecords() = {};
    ++storesGeneration; // nor one a destructor made meanwhile
}

} // namespace orv
