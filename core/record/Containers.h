#pragma once
// Shared handles for the mutable containers of the record model: a
// dictionary, an array and an index set. Copying a handle copies the
// reference, never the content, so a container taken out of a record and
// changed is changed inside the record. A null handle reads as empty and
// ignores writes. Used by every record, store root and settings tree.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace orv {

class Value;
class DictEntries;
struct DictData;
struct ArrayData;
struct UndecodedItems;
class UndecodedSource;
struct ItemText;
struct IndexSetData;
class SearchedKeys;

// Counts the changes of any container's content since the start (main
// thread only): a window that remembers the count can later tell that no
// record changed in between.
quint64 recordMutationCount();

// The containers changed by the counted changes after the change count
// `count`, each change in turn: calls `changed` with the container's
// identity (null for a change through a null handle) and answers true, or
// answers false without a call when those changes are no longer all kept
// (only the last changeJournalSize() are); the caller then has to look at
// everything. A change of a container's content is all that is told: a
// container put into another shows as a change of that other.
bool changedContainersSince(quint64 count, const std::function<void(const void *identity)> &changed);
quint64 changeJournalSize();

// Counts the arrays whose items were built from the bytes they were read
// from (Array::fromUndecoded). A build is no change, but one who held such
// an array before it, and so none of its items, is told of the changes of
// those items by the change journal no more: it asks here which arrays
// were built after the build count `count` (as changedContainersSince, the
// last changeJournalSize() of them).
quint64 builtArrayCount();
bool arraysBuiltSince(quint64 count, const std::function<void(const void *identity)> &built);

// While one lives, changes are not counted: for containers that only hold
// references to records, such as a list window's displayed rows.
class UncountedMutations {
public:
    UncountedMutations();
    ~UncountedMutations();
    UncountedMutations(const UncountedMutations &) = delete;
    UncountedMutations &operator=(const UncountedMutations &) = delete;

private:
    bool was_;
};

// The handles are const-correct as references: a const handle still
// reaches the shared, mutable content. A handle is one pointer to its
// content, which counts the handles that refer to it.
class Dict {
public:
    Dict() = default;   // the null dictionary
    // A new empty mutable dictionary, with room for `room` entries in its
    // own allocation (a reader that knows how many follow).
    static Dict make(qsizetype room = 0);
    Dict(const Dict &other) noexcept;
    Dict(Dict &&other) noexcept : d_(std::exchange(other.d_, nullptr)) {}
    Dict &operator=(const Dict &other) noexcept;
    Dict &operator=(Dict &&other) noexcept
    {
        std::swap(d_, other.d_);
        return *this;
    }
    ~Dict();

    bool isNull() const { return !d_; }
    explicit operator bool() const { return d_ != nullptr; }
    bool same(const Dict &other) const { return d_ == other.d_; }
    // The address of the shared content: what changedContainersSince tells.
    const void *identity() const { return d_; }

    bool contains(const QString &key) const;
    Value value(const QString &key) const; // null Value when absent
    void insert(const QString &key, const Value &value) const;
    void insert(const QString &key, Value &&value) const;
    // The same with a key of DictEntries::internedKey, not looked up again
    // (a reader filling a million records).
    void insertInterned(const QString *key, Value &&value) const;
    void remove(const QString &key) const;
    qsizetype count() const;
    QStringList keys() const;
    // Room for n entries in all, for a reader that knows how many follow.
    void reserve(qsizetype n) const;
    const DictEntries &entries() const; // in key order
    // The change count of its last counted change of content (a new one
    // counts as changed after all before it); 0 for the null dictionary.
    quint64 lastChange() const;
    // Ask the memory for the dictionary, or for its entries, ahead of their
    // use (see RecordPass.h).
    void prefetch() const;
    void prefetchEntries() const;

private:
    friend class HeldContainer;
    DictData *d_ = nullptr; // counted: every handle holds one reference
};

class Array {
public:
    Array() = default; // the null array
    static Array make();
    Array(const Array &other) noexcept;
    Array(Array &&other) noexcept : d_(std::exchange(other.d_, nullptr)) {}
    Array &operator=(const Array &other) noexcept;
    Array &operator=(Array &&other) noexcept
    {
        std::swap(d_, other.d_);
        return *this;
    }
    ~Array();
    // A new array holding the same elements (the elements themselves stay
    // shared); takes no time until one of the two changes.
    Array copy() const;
    // An array of items still undecoded in `part` of `source` (a reader's,
    // see UndecodedItems.h): built when first asked for, except their count.
    static Array fromUndecoded(UndecodedSource *source, const UndecodedItems &part);
    // Its part while its items are not built, else null: for the writer,
    // which writes such an array's bytes back as they were read.
    const UndecodedItems *undecoded() const;
    // Whether a key or text could be among its items: false only while the
    // items are not built and their bytes lack its UTF-8 (a pass that acts
    // only on records holding a key then leaves them unbuilt).
    bool mayHold(const QString &text) const;
    // The same for a text's UTF-8 at hand (a pass over every record asks
    // with one text made once).
    bool mayHoldUtf8(QByteArrayView utf8) const;
    // What the dictionary at `i` holds under `key`, as at(i) would give it;
    // while the items are not built, read from their bytes, leaving them so
    // (a pass over every record that asks one value of each).
    Value itemValue(qsizetype i, const QString &key) const;
    // Calls `test(found)` for each dictionary among its items in turn,
    // found[k] being what it holds under the k-th of `keys` (null where
    // nothing), until a call answers true; answers whether one did. While
    // the items are not built, read from their bytes, leaving them so (the
    // searched texts of a big store read a few texts of every item).
    bool anyItemValues(const SearchedKeys &keys, const std::function<bool(const Value *const *found)> &test) const;
    // The same for a reader of texts (the searched texts of a big store):
    // while the items are not built, a text of one piece is given as its
    // bytes (see ItemText), every other value as anyItemValues gives it.
    bool anyItemTexts(const SearchedKeys &keys, const std::function<bool(const ItemText *found)> &test) const;

    bool isNull() const { return !d_; }
    explicit operator bool() const { return d_ != nullptr; }
    bool same(const Array &other) const { return d_ == other.d_; }
    const void *identity() const { return d_; }

    qsizetype count() const;
    Value at(qsizetype i) const; // null Value outside the range
    void append(const Value &value) const;
    void append(Value &&value) const;
    void reserve(qsizetype n) const; // as Dict::reserve
    void insert(qsizetype i, const Value &value) const;
    void replace(qsizetype i, const Value &value) const;
    void removeAt(qsizetype i) const;
    void clear() const;
    // Index of the element that is this very container (not an equal one), or -1.
    qsizetype indexOfIdentical(const Value &value) const;
    bool removeIdentical(const Value &value) const;
    const QList<Value> &items() const;
    quint64 lastChange() const; // as Dict::lastChange
    // Ask the memory for the array's own data (its use and change counts)
    // ahead of their use, as Dict::prefetch.
    void prefetch() const;

private:
    friend class HeldContainer;
    ArrayData *d_ = nullptr; // as Dict's
};

// A dictionary or an array held in one word, for a holder of millions of
// them: the cache of a list's searched texts holds every container it
// watches, so that no other container takes over its address meanwhile,
// and reads their identities in long runs. The kind is the address's
// lowest bit, and whether an array's items were not built when it was
// taken the next one: the content's alignment leaves both free.
class HeldContainer {
public:
    explicit HeldContainer(const Dict &d) noexcept;
    explicit HeldContainer(const Array &a) noexcept;
    HeldContainer(const HeldContainer &other) noexcept;
    HeldContainer(HeldContainer &&other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    HeldContainer &operator=(const HeldContainer &other) noexcept;
    HeldContainer &operator=(HeldContainer &&other) noexcept
    {
        std::swap(bits_, other.bits_);
        return *this;
    }
    ~HeldContainer();

    // The container's identity (see Dict::identity); null for a null one.
    const void *identity() const { return reinterpret_cast<const void *>(bits_ & ~(kArrayBit | kUndecodedBit)); }
    // As Dict::lastChange and Array::lastChange; for an array held while
    // its items were not built and built since, a change after every one
    // counted so far (its items may have changed unseen).
    quint64 lastChange() const;
    void prefetch() const;      // as Dict::prefetch

private:
    static constexpr quintptr kArrayBit = 1;
    static constexpr quintptr kUndecodedBit = 2; // an array held with its items not built
    bool isArray() const { return (bits_ & kArrayBit) != 0; }
    void retain() const;
    void release() const;

    quintptr bits_ = 0;
};

// A set of non-negative integers kept as sorted, non-touching ranges.
class IndexSet {
public:
    struct Range {
        quint64 first;
        quint64 length;
        bool operator==(const Range &) const = default;
    };

    IndexSet() = default;
    static IndexSet make();
    IndexSet(const IndexSet &other) noexcept;
    IndexSet(IndexSet &&other) noexcept : d_(std::exchange(other.d_, nullptr)) {}
    IndexSet &operator=(const IndexSet &other) noexcept;
    IndexSet &operator=(IndexSet &&other) noexcept
    {
        std::swap(d_, other.d_);
        return *this;
    }
    ~IndexSet();

    bool isNull() const { return !d_; }
    explicit operator bool() const { return d_ != nullptr; }
    bool same(const IndexSet &other) const { return d_ == other.d_; }
    const void *identity() const { return d_; }

    bool contains(quint64 index) const;
    void add(quint64 index) const { addRange(index, 1); }
    void addRange(quint64 first, quint64 length) const;
    void remove(quint64 index) const;
    void clear() const;
    quint64 count() const;
    const QList<Range> &ranges() const;
    QList<quint64> indexes() const;

private:
    IndexSetData *d_ = nullptr; // as Dict's
};

} // namespace orv
