#include "core/record/Containers.h"

#include "core/record/SearchedKeys.h"
#include "core/record/UndecodedItems.h"
#include "core/record/Value.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <atomic>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORV_ASAN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORV_ASAN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORV_ASAN_POISON(p, n) ((void)(p), (void)(n))
#define ORV_ASAN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace orv {

namespace {
const DictEntries &emptyMap()
{
    static const DictEntries empty;
    return empty;
}
const QList<Value> &emptyList()
{
    static const QList<Value> empty;
    return empty;
}
quint64 mutations = 0;
bool counting = true;

// The identities of the containers of the last counted changes, the one of
// change count c at c % kJournalSize: one store per change, which matters
// while a store of 100,000 records is loaded.
constexpr quint64 kJournalSize = 4096;
static_assert((kJournalSize & (kJournalSize - 1)) == 0, "a power of two, so the slot is a mask");
const void *changedIdentities[kJournalSize];

inline void journaled(const void *identity) { changedIdentities[mutations & (kJournalSize - 1)] = identity; }

// Counts a change of the container `d` (null for a null handle, which
// changes nothing); it keeps the count as its last change.
template <typename Data> inline void counted(Data *d)
{
    if (!counting)
        return;
    ++mutations;
    journaled(d);
    if (d)
        d->lastChange = decltype(d->lastChange)(mutations); // dictionaries and arrays keep the low half
}

// Asks the memory for a container's own data (its use and change counts)
// ahead of their use: its first and its last byte, as it may lie across
// two cache lines.
template <typename Data> inline void prefetchData(const Data *d)
{
    if (!d)
        return;
    const char *data = reinterpret_cast<const char *>(d);
    __builtin_prefetch(data);
    __builtin_prefetch(data + sizeof(Data) - 1);
}

// The full change count of a dictionary's low half (see DictData).
quint64 widenedChange(quint32 low)
{
    const quint64 next = mutations + 1; // no change is counted after it
    constexpr quint64 kHalf = quint64(1) << 32;
    const quint64 v = (next & ~(kHalf - 1)) | low;
    return v > next ? v - kHalf : v;
}

// An index set keeps no last change of its own.
inline void counted(IndexSetData *d)
{
    if (!counting)
        return;
    ++mutations;
    journaled(d);
}

template <typename Data> inline Data *containerRetained(Data *d)
{
    if (d)
        d->refs.fetch_add(1, std::memory_order_relaxed);
    return d;
}

inline void containerFreed(DictData *d) { DictData::destroy(d); }
void containerFreed(ArrayData *d);
template <typename Data> inline void containerFreed(Data *d) { delete d; }

template <typename Data> inline void containerReleased(Data *d)
{
    if (d && d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        containerFreed(d);
}
} // namespace

quint64 recordMutationCount() { return mutations; }

namespace {
// Calls `each` with the identities a journal of kJournalSize (the one of
// count c at c % kJournalSize) keeps for the counts after `count` up to
// `last`; false without a call when it no longer keeps them all.
bool journaledSince(const void *const *journal, quint64 last, quint64 count,
                    const std::function<void(const void *identity)> &each)
{
    if (count >= last)
        return true;
    if (last - count > kJournalSize)
        return false;
    for (quint64 c = count + 1; c <= last; ++c)
        each(journal[c & (kJournalSize - 1)]);
    return true;
}

// The arrays whose items were built from their bytes, the one of build
// count c at c % kJournalSize, as the change journal keeps the changed
// containers.
quint64 builds = 0;
const void *builtIdentities[kJournalSize];
} // namespace

quint64 builtArrayCount() { return builds; }

bool arraysBuiltSince(quint64 count, const std::function<void(const void *identity)> &built)
{
    return journaledSince(builtIdentities, builds, count, built);
}

bool changedContainersSince(quint64 count, const std::function<void(const void *identity)> &changed)
{
    return journaledSince(changedIdentities, mutations, count, changed);
}

quint64 changeJournalSize() { return kJournalSize; }

UncountedMutations::UncountedMutations() : was_(counting) { counting = false; }
UncountedMutations::~UncountedMutations() { counting = was_; }

struct IndexSetData {
    std::atomic<qint32> refs{1};
    QList<IndexSet::Range> ranges; // sorted, neither overlapping nor touching
};

// ---- handles ----

#define ORV_COUNTED_HANDLE(Handle)                                                                                     \
    Handle::Handle(const Handle &other) noexcept : d_(containerRetained(other.d_)) {}                                          \
    Handle &Handle::operator=(const Handle &other) noexcept                                                           \
    {                                                                                                                  \
        auto *old = std::exchange(d_, containerRetained(other.d_));                                                             \
        containerReleased(old);                                                                                                 \
        return *this;                                                                                                  \
    }                                                                                                                  \
    Handle::~Handle() { containerReleased(d_); }
ORV_COUNTED_HANDLE(Dict)
ORV_COUNTED_HANDLE(Array)
ORV_COUNTED_HANDLE(IndexSet)
#undef ORV_COUNTED_HANDLE

// ---- DictEntries ----

namespace {
struct KeyHash {
    size_t operator()(const QString &key) const { return qHash(key); }
};

// An interned key: its text, its number in the table below, and the flag
// it sets (DictEntries::flagOf), found beside the number. The text comes
// first, so that the key's address is the text's.
struct InternedKey {
    QString text;
    quint32 number;
    DictEntries::Flag flag;
};
static_assert(std::is_standard_layout_v<InternedKey> && offsetof(InternedKey, number) == sizeof(QString),
              "a key's text and number are found from its address and back (DictEntries::numberOfKey)");

constexpr quint32 kKeyChunk = quint32(1) << DictEntries::kKeyChunkBits;

// The interned keys by their texts. The keys are the names of fields and
// settings, some hundreds in a run. The table is never destroyed: a
// dictionary that outlives the statics still reads its keys.
using InternedKeyTable = std::unordered_map<QString, InternedKey *, KeyHash>;
InternedKeyTable &internedKeyTable()
{
    static auto *const keys = new InternedKeyTable();
    return *keys;
}
} // namespace

namespace {
// The interned key of a text asked for, remembered by the address of the
// text's characters: a lookup with a literal (most are) finds the key
// without hashing the text or walking the table. The address only points
// the way: the text is compared with the key found there, as another text
// may lie at that address by now.
struct AskedKey {
    const QChar *chars = nullptr;
    qsizetype size = -1;
    const QString *key = nullptr;
};
constexpr size_t kAskedKeys = 256;
AskedKey askedKeys[kAskedKeys];

// The interned key equal to `key`, or null where none is (then no
// dictionary holds that key).
const QString *internedKeyAsked(const QString &key)
{
    const QChar *chars = key.constData();
    AskedKey &slot = askedKeys[size_t((quint64(quintptr(chars)) * 0x9E3779B97F4A7C15ULL) >> 56) & (kAskedKeys - 1)];
    if (slot.chars == chars && slot.size == key.size() && *slot.key == key)
        return slot.key;
    const InternedKeyTable &keys = internedKeyTable();
    const auto it = keys.find(key);
    if (it == keys.end())
        return nullptr;
    slot = {chars, key.size(), &it->second->text};
    return slot.key;
}
} // namespace

const QString **DictEntries::keyChunks_[DictEntries::kMaxKeys >> DictEntries::kKeyChunkBits];

const QString *DictEntries::internedKey(const QString &key)
{
    // Most keys asked for are literals, told by their address without a hash.
    if (const QString *asked = internedKeyAsked(key))
        return asked;
    InternedKeyTable *const keys = &internedKeyTable();
    static quint32 count = 0;
    if (count == kMaxKeys)
        qBadAlloc();
    const quint32 number = count++;
    const QString **&chunk = keyChunks_[number >> kKeyChunkBits];
    if (!chunk)
        chunk = new const QString *[kKeyChunk];
    // A text of its own: a key made over a caller's buffer (fromRawData)
    // must not outlive that buffer.
    auto *interned = new InternedKey{QString(key.constData(), key.size()), number, flagOf(key)};
    keys->emplace(interned->text, interned);
    chunk[number & (kKeyChunk - 1)] = &interned->text;
    return &interned->text;
}

namespace {
inline const InternedKey &internedOf(const QString *key) { return *reinterpret_cast<const InternedKey *>(key); }

// The flag of a key by its number (DictEntries::numberOfKey), kept with
// the key when it was interned: a million records read are told apart
// from the flags without comparing texts.
inline DictEntries::Flag internedFlagOf(quint32 number) { return internedOf(DictEntries::keyOfNumber(number)).flag; }
} // namespace

namespace {

// Whether key a sorts before key b, in QString's own order (by UTF-16
// code units, the shorter first where one begins the other), written out
// here: field names mostly differ in their first characters, and a search
// through a record's keys would otherwise make a library call per step.
inline bool keyBefore(const QString &a, const QString &b)
{
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i].unicode() < pb[i].unicode();
    return a.size() < b.size();
}

// Whether the key numbered a sorts before the one numbered b. Interned
// keys live for the run, so the answer for the last pairs asked is kept by
// their numbers: records filled in key order ask the same few pairs a
// million times.
struct InternedKeyPair {
    quint32 a = DictEntries::kMaxKeys; // no key's number: not asked yet
    quint32 b = DictEntries::kMaxKeys;
    bool before = false;
};
InternedKeyPair internedKeyPairs[64];

Q_DECL_COLD_FUNCTION Q_NEVER_INLINE bool internedKeyBeforeAsked(InternedKeyPair &p, quint32 a, quint32 b)
{
    p = {a, b, keyBefore(*DictEntries::keyOfNumber(a), *DictEntries::keyOfNumber(b))};
    return p.before;
}

inline bool internedKeyBefore(quint32 a, quint32 b)
{
    InternedKeyPair &p = internedKeyPairs[(a * 7 ^ b) & 63];
    return p.a == a && p.b == b ? p.before : internedKeyBeforeAsked(p, a, b);
}
} // namespace

const DictEntries::Entry *DictEntries::lowerBound(const QString &key) const
{
    return std::lower_bound(entries_, entries_ + size_, key,
                            [](const Entry &e, const QString &k) { return keyBefore(*e.key(), k); });
}

namespace {
// Dictionaries of up to this many entries (the records) are searched for
// the key's number, one compare of a number per entry, instead of
// bisected with a compare of texts per step.
constexpr quint32 kScannedEntries = 16;
} // namespace

const Value *DictEntries::find(const QString &key) const
{
    if (size_ == 0)
        return nullptr;
    if (size_ <= kScannedEntries) {
        const QString *interned = internedKeyAsked(key);
        if (!interned)
            return nullptr;
        const quint32 number = internedOf(interned).number;
        for (quint32 i = 0; i < size_; ++i)
            if (entries_[i].number() == number)
                return &entries_[i].value;
        return nullptr;
    }
    const Entry *it = lowerBound(key);
    return it != entries_ + size_ && *it->key() == key ? &it->value : nullptr;
}

const Value *DictEntries::findInterned(const QString *key) const
{
    const quint32 number = numberOfKey(key);
    for (const Entry *e = entries_, *end = entries_ + size_; e != end; ++e)
        if (e->number() == number)
            return &e->value;
    return nullptr;
}

DictEntries::Flag DictEntries::flagOf(const QString &key)
{
    switch (key.size()) {
    case 4: return key == QLatin1String("Mark") ? MarkFlag : NoFlag;
    case 7:
        if (key == QLatin1String("Deleted"))
            return DeletedFlag;
        return key == QLatin1String("Inaktiv") ? InaktivFlag : NoFlag;
    default: return NoFlag;
    }
}

void DictEntries::setFlag(const QString &key, bool on)
{
    // Called with the entries' own keys only: interned, told by number.
    if (const Flag f = internedFlagOf(numberOfKey(&key)))
        flags_ = (on ? flags_ | f : flags_ & ~quint32(f)) & 7u;
}

void DictEntries::prefetch() const
{
    // The first lines are enough for the few keys of a record.
    constexpr size_t kLines = 8;
    const char *block = reinterpret_cast<const char *>(entries_);
    const size_t bytes = std::min(size_t(size_) * sizeof(Entry), kLines * 64);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(block + at);
}

DictEntries::~DictEntries()
{
    std::destroy_n(entries_, size_);
    if (ownBlock_)
        ::operator delete(entries_);
}

void DictEntries::moveTo(quint32 capacity)
{
    auto *block = static_cast<Entry *>(::operator new(size_t(capacity) * sizeof(Entry)));
    std::uninitialized_move_n(entries_, size_, block);
    std::destroy_n(entries_, size_);
    if (ownBlock_)
        ::operator delete(entries_);
    else if (roomPooled_)
        // The room left behind keeps its size: the slot goes back to the pool of that size.
        *reinterpret_cast<quint32 *>(entries_) = capacity_;
    entries_ = block;
    capacity_ = capacity;
    ownBlock_ = true;
}

void DictEntries::reserve(qsizetype n)
{
    if (n > qsizetype(capacity_) && n <= qsizetype(kMaxEntries))
        moveTo(quint32(n));
}

void DictEntries::insert(const QString &key, const Value &value)
{
    // Copied first: the value may live in this very block.
    place(Entry{internedKey(key), value});
}

void DictEntries::insert(const QString &key, Value &&value) { place(Entry{internedKey(key), std::move(value)}); }

void DictEntries::insertInterned(const QString *key, Value &&value)
{
    // A reader fills a new dictionary in key order, into room made for its
    // entries: each is made where it belongs, behind the last, without a
    // search or a move. A key whose order or flag is asked for, or one more
    // than the room holds, takes place's way.
    const InternedKey &interned = internedOf(key);
    const quint32 number = interned.number;
    if (size_ < capacity_ && interned.flag == NoFlag &&
        (size_ == 0 || internedKeyBefore(entries_[size_ - 1].number(), number))) {
        new (entries_ + size_) Entry(key, std::move(value));
        ++size_;
        return;
    }
    place(Entry{key, std::move(value)});
}

void DictEntries::place(Entry &&entry)
{
    // Keys are told by the numbers the entries keep; a key's text is read
    // only where the order of two new keys is asked, or a place searched.
    const auto numberOf = [](const Entry &e) { return e.number(); };
    const quint32 number = numberOf(entry);
    if (internedFlagOf(number) != NoFlag)
        setFlag(*keyOfNumber(number), entry.value.toBool());
    // Archives and most records are filled in key order: appending is the common case.
    const bool behind = size_ == 0 || internedKeyBefore(numberOf(entries_[size_ - 1]), number);
    const quint32 at = behind ? size_ : quint32(lowerBound(*keyOfNumber(number)) - entries_);
    // Equal keys are the same interned text.
    if (at < size_ && numberOf(entries_[at]) == number) {
        entries_[at].value = std::move(entry.value);
        return;
    }
    // Grown by half, not doubled: a record read with room for its keys
    // that gets one more (a list pass's working key in each of a million
    // records) takes a third more room, not twice.
    if (size_ == capacity_) {
        if (size_ == kMaxEntries)
            qBadAlloc();
        moveTo(std::min(kMaxEntries, quint32(size_) + std::max<quint32>(1, size_ / 2)));
    }
    if (at == size_) {
        new (entries_ + size_) Entry(std::move(entry));
    } else {
        new (entries_ + size_) Entry(std::move(entries_[size_ - 1]));
        std::move_backward(entries_ + at, entries_ + size_ - 1, entries_ + size_);
        entries_[at] = std::move(entry);
    }
    ++size_;
}

void DictEntries::remove(const QString &key)
{
    Entry *it = entries_ + (lowerBound(key) - entries_);
    if (it == entries_ + size_ || *it->key() != key)
        return;
    setFlag(*it->key(), false);
    std::move(it + 1, entries_ + size_, it);
    --size_;
    std::destroy_at(entries_ + size_);
}

QStringList DictEntries::keys() const
{
    QStringList out;
    out.reserve(size());
    for (quint32 i = 0; i < size_; ++i)
        out << *entries_[i].key();
    return out;
}

namespace {

// Slots of one size (the headers of dictionaries made without room,
// dictionaries with room for a few entries, arrays), taken from slabs of
// many and given back to a free list; the slabs are kept for the run. Main
// thread only, as the change count is.
template <size_t kSlotBytes> class ContainerSlotPool {
public:
    void *take()
    {
        if (!free_)
            refill();
        Slot *s = free_;
        ORV_ASAN_UNPOISON(s, sizeof(Slot));
        free_ = s->next;
        return s;
    }

    void give(void *p)
    {
        auto *s = static_cast<Slot *>(p);
        s->next = free_;
        free_ = s;
        ORV_ASAN_POISON(s, sizeof(Slot)); // a header read after its dictionary is gone is caught
    }

private:
    union Slot {
        Slot *next;
        alignas(DictData) unsigned char bytes[kSlotBytes];
    };
    static_assert(sizeof(Slot) == kSlotBytes);
    static constexpr size_t kSlotsPerSlab = 64 * 1024 / sizeof(Slot);

    void refill()
    {
        auto *slab = static_cast<Slot *>(::operator new(kSlotsPerSlab * sizeof(Slot)));
        slabs_.push_back(slab); // kept reachable: the pool never gives a slab back
        for (size_t i = kSlotsPerSlab; i-- > 0;)
            give(slab + i);
    }

    Slot *free_ = nullptr;
    std::vector<Slot *> slabs_;
};

// Never destroyed: a dictionary that outlives the statics still goes back.
ContainerSlotPool<sizeof(DictData)> &dictHeaderPool()
{
    static auto *const pool = new ContainerSlotPool<sizeof(DictData)>();
    return *pool;
}

// Arrays come from a pool too, never destroyed, as the dictionaries' pools.
// Under the address sanitizer each has an allocation of its own instead,
// so that the leak check still sees an array that was never given back
// (the pool's slabs stay reachable, and so would all that its slots hold).
#if defined(__SANITIZE_ADDRESS__)
void *takeArraySlot() { return ::operator new(sizeof(ArrayData)); }
void giveArraySlot(void *slot) { ::operator delete(slot); }
#else
ContainerSlotPool<sizeof(ArrayData)> &arrayPool()
{
    static_assert(alignof(ArrayData) <= alignof(DictData), "the pool's slots are aligned as dictionaries");
    static auto *const pool = new ContainerSlotPool<sizeof(ArrayData)>();
    return *pool;
}
void *takeArraySlot() { return arrayPool().take(); }
void giveArraySlot(void *slot) { arrayPool().give(slot); }
#endif

void containerFreed(ArrayData *d)
{
    d->~ArrayData();
    giveArraySlot(d);
}

// Dictionaries with room for up to this many entries come from the pool of
// their size: the records of the data files, a few keys to a few dozen
// each. A slot fits its room exactly, without the allocator's word and
// rounding of each, and takes no allocator's work when it is made or freed.
constexpr quint32 kPooledRoom = 24;

template <size_t kRoom> ContainerSlotPool<sizeof(DictData) + kRoom * sizeof(DictEntries::Entry)> &dictRoomPool()
{
    static auto *const pool = new ContainerSlotPool<sizeof(DictData) + kRoom * sizeof(DictEntries::Entry)>();
    return *pool;
}

// The pools by room, 1 to kPooledRoom, each made when first asked for.
struct DictRoomPools {
    void *(*take)();
    void (*give)(void *);
};
template <size_t... kRooms> constexpr std::array<DictRoomPools, sizeof...(kRooms)> dictRoomPools(std::index_sequence<kRooms...>)
{
    return {DictRoomPools{[] { return dictRoomPool<kRooms + 1>().take(); },
                          [](void *d) { dictRoomPool<kRooms + 1>().give(d); }}...};
}
constexpr auto kDictRoomPools = dictRoomPools(std::make_index_sequence<kPooledRoom>());

void *takeDictWithRoom(quint32 room) { return kDictRoomPools[room - 1].take(); }

void giveDictWithRoom(void *d, quint32 room) { kDictRoomPools[room - 1].give(d); }

} // namespace

DictData *DictData::make(qsizetype room)
{
    const quint32 capacity = quint32(std::clamp<qsizetype>(room, 0, kMaxEntries));
    if (capacity == 0) {
        auto *d = new (dictHeaderPool().take()) DictData;
        d->pooled_ = 1;
        return d;
    }
    const bool pooled = capacity <= kPooledRoom;
    void *block = pooled ? takeDictWithRoom(capacity)
                         : ::operator new(sizeof(DictData) + size_t(capacity) * sizeof(Entry));
    auto *d = new (block) DictData;
    d->useRoom(reinterpret_cast<Entry *>(static_cast<char *>(block) + sizeof(DictData)), capacity);
    d->pooled_ = pooled;
    d->roomPooled_ = pooled;
    return d;
}

void DictData::destroy(DictData *d)
{
    const bool pooled = d->pooled_;
    const bool roomPooled = d->roomPooled_;
    // A dictionary that outgrew its room wrote the room's size into it (moveTo).
    const quint32 room = !roomPooled   ? 0
                         : d->ownBlock_ ? *reinterpret_cast<const quint32 *>(reinterpret_cast<const char *>(d) +
                                                                            sizeof(DictData))
                                        : d->capacity_;
    d->~DictData();
    if (roomPooled)
        giveDictWithRoom(d, room);
    else if (pooled)
        dictHeaderPool().give(d);
    else
        ::operator delete(static_cast<void *>(d));
}

// ---- Dict ----

Dict Dict::make(qsizetype room)
{
    Dict d;
    d.d_ = DictData::make(room);
    d.d_->lastChange = quint32(mutations + 1); // new: changed after all counted so far
    return d;
}

bool Dict::contains(const QString &key) const { return d_ && d_->find(key); }

Value Dict::value(const QString &key) const
{
    if (!d_)
        return Value();
    const Value *v = d_->find(key);
    return v ? *v : Value();
}

void Dict::insert(const QString &key, const Value &value) const
{
    counted(d_);
    if (!d_)
        return;
    if (value.isNull())
        d_->remove(key);
    else
        d_->insert(key, value);
}

void Dict::insert(const QString &key, Value &&value) const
{
    counted(d_);
    if (!d_)
        return;
    if (value.isNull())
        d_->remove(key);
    else
        d_->insert(key, std::move(value));
}

void Dict::insertInterned(const QString *key, Value &&value) const
{
    counted(d_);
    if (!d_)
        return;
    if (value.isNull())
        d_->remove(*key);
    else
        d_->insertInterned(key, std::move(value));
}

void Dict::reserve(qsizetype n) const
{
    if (d_)
        d_->reserve(n);
}

void Dict::remove(const QString &key) const
{
    counted(d_);
    if (d_)
        d_->remove(key);
}

qsizetype Dict::count() const { return d_ ? d_->size() : 0; }

QStringList Dict::keys() const { return d_ ? d_->keys() : QStringList(); }

const DictEntries &Dict::entries() const { return d_ ? *d_ : emptyMap(); }

quint64 Dict::lastChange() const { return d_ ? widenedChange(d_->lastChange) : 0; }

void Dict::prefetch() const { prefetchData(d_); }

void Dict::prefetchEntries() const
{
    if (d_)
        d_->prefetch();
}

// ---- Array ----

Array Array::make()
{
    Array a;
    a.d_ = new (takeArraySlot()) ArrayData;
    a.d_->lastChange = quint32(mutations + 1); // new: changed after all counted so far
    return a;
}

Array Array::fromUndecoded(UndecodedSource *source, const UndecodedItems &part)
{
    Array a = make();
    a.d_->leaveUndecoded(source, part);
    return a;
}

void ArrayData::decodeItems()
{
    // Building what the array held all along is no change: the containers
    // it makes are not counted (a window's next pass sees no change).
    const UncountedMutations built;
    // The part shares its room with the list: the items are made before
    // the list takes it.
    QList<Value> items = source->items(part);
    UndecodedSource *const from = std::exchange(source, nullptr);
    new (&list) QList<Value>(std::move(items));
    from->release();
    ++builds;
    builtIdentities[builds & (kJournalSize - 1)] = this;
}

const UndecodedItems *Array::undecoded() const { return d_ ? d_->undecoded() : nullptr; }

bool Array::mayHold(const QString &text) const { return !undecoded() || mayHoldUtf8(text.toUtf8()); }

bool Array::mayHoldUtf8(QByteArrayView utf8) const
{
    const UndecodedItems *part = undecoded();
    if (!part || utf8.isEmpty())
        return true;
    // The C library's search: a pass over every record asks this of each
    // one's bytes, and it passes them fastest.
    return memmem(part->at, part->size, utf8.data(), size_t(utf8.size())) != nullptr;
}

Value Array::itemValue(qsizetype i, const QString &key) const
{
    if (const UndecodedItems *part = undecoded()) {
        if (i < 0 || i >= qsizetype(part->count))
            return Value();
        return d_->source->itemValue(*part, quint32(i), key);
    }
    return at(i).toDict().value(key);
}

namespace {

// The source of an unbuilt array's items, held while its items are read
// from their bytes: a test that builds the array lets go of the array's
// hold on it, which may be the last one.
class SourceHold {
public:
    explicit SourceHold(UndecodedSource *source) : source_(source) { source_->retain(); }
    ~SourceHold() { source_->release(); }
    SourceHold(const SourceHold &) = delete;
    SourceHold &operator=(const SourceHold &) = delete;
    UndecodedSource *operator->() const { return source_; }

private:
    UndecodedSource *source_;
};

} // namespace

bool Array::anyItemValues(const SearchedKeys &keys, const std::function<bool(const Value *const *found)> &test) const
{
    // The part by value: its room becomes the list should a test build this array.
    if (const UndecodedItems *part = undecoded())
        return SourceHold(d_->source)->anyItemValues(UndecodedItems(*part), keys, test);
    Q_ASSERT(keys.size() <= SearchedKeys::kMaxKeys);
    std::array<const Value *, SearchedKeys::kMaxKeys> found;
    for (const Value &item : items())
        if (item.kind() == Value::Kind::Dict) {
            keys.collect(item.dictRef().entries(), found.data());
            if (test(found.data()))
                return true;
        }
    return false;
}

bool Array::anyItemTexts(const SearchedKeys &keys, const std::function<bool(const ItemText *found)> &test) const
{
    if (const UndecodedItems *part = undecoded()) // as in anyItemValues
        return SourceHold(d_->source)->anyItemTexts(UndecodedItems(*part), keys, test);
    const qsizetype n = keys.size();
    return anyItemValues(keys, [&test, n](const Value *const *values) {
        std::array<ItemText, SearchedKeys::kMaxKeys> found;
        for (qsizetype k = 0; k < n; ++k)
            found[size_t(k)].value = values[k];
        return test(found.data());
    });
}

Array Array::copy() const
{
    Array a = make();
    if (d_) {
        d_->decode();
        a.d_->list = d_->list;
    }
    return a;
}

qsizetype Array::count() const
{
    if (!d_)
        return 0;
    return d_->source ? qsizetype(d_->part.count) : d_->list.size();
}

Value Array::at(qsizetype i) const
{
    if (d_)
        d_->decode();
    if (!d_ || i < 0 || i >= d_->list.size())
        return Value();
    return d_->list.at(i);
}

void Array::append(const Value &value) const
{
    counted(d_);
    if (d_)
        d_->decode();
    if (d_)
        d_->list.append(value);
}

void Array::append(Value &&value) const
{
    counted(d_);
    if (d_)
        d_->decode();
    if (d_)
        d_->list.append(std::move(value));
}

void Array::reserve(qsizetype n) const
{
    if (d_) {
        d_->decode();
        d_->list.reserve(n);
    }
}

void Array::insert(qsizetype i, const Value &value) const
{
    counted(d_);
    if (d_)
        d_->decode();
    if (d_ && i >= 0 && i <= d_->list.size())
        d_->list.insert(i, value);
}

void Array::replace(qsizetype i, const Value &value) const
{
    counted(d_);
    if (d_)
        d_->decode();
    if (d_ && i >= 0 && i < d_->list.size())
        d_->list.replace(i, value);
}

void Array::removeAt(qsizetype i) const
{
    counted(d_);
    if (d_)
        d_->decode();
    if (d_ && i >= 0 && i < d_->list.size())
        d_->list.removeAt(i);
}

void Array::clear() const
{
    counted(d_);
    if (!d_)
        return;
    if (d_->source) { // nothing built yet: the bytes are let go unread
        d_->dropUndecoded();
        return;
    }
    QList<Value> &list = d_->list;
    if (list.isDetached()) {
        // Letting go of the records of a long list (a window's rows) waits
        // for each record's use count in turn; asked for ahead, the waits overlap.
        constexpr qsizetype kAhead = 16;
        Value *items = list.data();
        const qsizetype n = list.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i + kAhead < n)
                items[i + kAhead].prefetch();
            items[i] = Value();
        }
    }
    list.clear();
}

qsizetype Array::indexOfIdentical(const Value &value) const
{
    if (!d_)
        return -1;
    d_->decode();
    for (qsizetype i = 0; i < d_->list.size(); ++i)
        if (d_->list.at(i).identical(value))
            return i;
    return -1;
}

bool Array::removeIdentical(const Value &value) const
{
    counted(d_);
    const qsizetype i = indexOfIdentical(value);
    if (i < 0)
        return false;
    d_->list.removeAt(i);
    return true;
}

const QList<Value> &Array::items() const
{
    if (!d_)
        return emptyList();
    d_->decode();
    return d_->list;
}

quint64 Array::lastChange() const { return d_ ? widenedChange(d_->lastChange) : 0; }

void Array::prefetch() const { prefetchData(d_); }

// ---- HeldContainer ----

static_assert(alignof(DictData) > 1 && alignof(ArrayData) > 3,
              "the two lowest bits of their addresses tell the kind and an array held undecoded");

HeldContainer::HeldContainer(const Dict &d) noexcept : bits_(reinterpret_cast<quintptr>(containerRetained(d.d_))) {}

HeldContainer::HeldContainer(const Array &a) noexcept : bits_(reinterpret_cast<quintptr>(containerRetained(a.d_)))
{
    if (bits_)
        bits_ |= kArrayBit | (a.d_->source ? kUndecodedBit : 0);
}

HeldContainer::HeldContainer(const HeldContainer &other) noexcept : bits_(other.bits_) { retain(); }

HeldContainer &HeldContainer::operator=(const HeldContainer &other) noexcept
{
    other.retain();
    release();
    bits_ = other.bits_;
    return *this;
}

HeldContainer::~HeldContainer() { release(); }

void HeldContainer::retain() const
{
    if (isArray())
        containerRetained(static_cast<ArrayData *>(const_cast<void *>(identity())));
    else
        containerRetained(static_cast<DictData *>(const_cast<void *>(identity())));
}

void HeldContainer::release() const
{
    if (isArray())
        containerReleased(static_cast<ArrayData *>(const_cast<void *>(identity())));
    else
        containerReleased(static_cast<DictData *>(const_cast<void *>(identity())));
}

quint64 HeldContainer::lastChange() const
{
    if (!bits_)
        return 0;
    if (isArray()) {
        const auto *a = static_cast<const ArrayData *>(identity());
        // Held before its items were built: the items, none of them held,
        // may have changed since without a change of the array.
        if ((bits_ & kUndecodedBit) && !a->source)
            return mutations + 1;
        return widenedChange(a->lastChange);
    }
    return widenedChange(static_cast<const DictData *>(identity())->lastChange);
}

void HeldContainer::prefetch() const
{
    if (isArray())
        prefetchData(static_cast<const ArrayData *>(identity()));
    else
        prefetchData(static_cast<const DictData *>(identity()));
}

// ---- IndexSet ----

IndexSet IndexSet::make()
{
    IndexSet s;
    s.d_ = new IndexSetData;
    return s;
}

bool IndexSet::contains(quint64 index) const
{
    if (!d_)
        return false;
    auto it = std::upper_bound(d_->ranges.cbegin(), d_->ranges.cend(), index,
                               [](quint64 v, const Range &r) { return v < r.first; });
    if (it == d_->ranges.cbegin())
        return false;
    --it;
    return index - it->first < it->length;
}

void IndexSet::addRange(quint64 first, quint64 length) const
{
    counted(d_);
    if (!d_ || length == 0)
        return;
    quint64 last = first + length; // one past
    if (last < first)
        last = std::numeric_limits<quint64>::max();
    QList<Range> out;
    out.reserve(d_->ranges.size() + 1);
    bool placed = false;
    for (const Range &r : std::as_const(d_->ranges)) {
        const quint64 rEnd = r.first + r.length;
        if (rEnd < first) {
            out.append(r);
        } else if (r.first > last) {
            if (!placed) {
                out.append({first, last - first});
                placed = true;
            }
            out.append(r);
        } else {
            first = std::min(first, r.first);
            last = std::max(last, rEnd);
        }
    }
    if (!placed)
        out.append({first, last - first});
    d_->ranges = out;
}

void IndexSet::remove(quint64 index) const
{
    counted(d_);
    if (!d_)
        return;
    for (qsizetype i = 0; i < d_->ranges.size(); ++i) {
        const Range r = d_->ranges.at(i);
        if (index < r.first || index - r.first >= r.length)
            continue;
        QList<Range> parts;
        if (index > r.first)
            parts.append({r.first, index - r.first});
        if (index + 1 < r.first + r.length)
            parts.append({index + 1, r.first + r.length - index - 1});
        d_->ranges.removeAt(i);
        for (qsizetype k = 0; k < parts.size(); ++k)
            d_->ranges.insert(i + k, parts.at(k));
        return;
    }
}

void IndexSet::clear() const
{
    counted(d_);
    if (d_)
        d_->ranges.clear();
}

quint64 IndexSet::count() const
{
    quint64 n = 0;
    for (const Range &r : ranges())
        n += r.length;
    return n;
}

const QList<IndexSet::Range> &IndexSet::ranges() const
{
    static const QList<Range> empty;
    return d_ ? d_->ranges : empty;
}

QList<quint64> IndexSet::indexes() const
{
    QList<quint64> out;
    for (const Range &r : ranges())
        for (quint64 i = 0; i < r.length; ++i)
            out.append(r.first + i);
    return out;
}

} // namespace orv
