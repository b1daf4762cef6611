#pragma once
// The items of an array still as the archive bytes they were read from. A
// data file's reader leaves the large nested lists that no pass of the
// start reads (a document's lines) in its bytes, checked but not built:
// the array answers its count from them, and builds its items the first
// time anything else asks for them. A save of an array never read writes
// its bytes back as they were read. See Array in Containers.h.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>

namespace orv {

class Value;
class SearchedKeys;
class UndecodedSource;

// What an item holds under a searched key, as anyItemTexts gives it: a
// text of one piece as its UTF-8 bytes where they lie (`utf8`, `size`
// bytes, never none), or any other value as a value; neither where the item
// holds nothing under the key.
struct ItemText {
    const Value *value = nullptr;
    const char *utf8 = nullptr;
    quint32 size = 0;
};

// One array's part of its source: where its bytes lie, as one archive
// item (its head included), and what the reader found in them. Kept in
// the array itself, in the room its list takes once built (see ArrayData),
// so that an array left undecoded costs no allocation beside its bytes.
struct UndecodedItems {
    const char *at = nullptr;
    quint32 size = 0;   // bytes of the whole item
    quint32 count = 0;  // its items
    quint8 depth = 0;   // the nesting it was read and checked at
};

// The bytes the undecoded arrays lie in, and the decoder that builds their
// items. Lives while one of its arrays is still undecoded.
class UndecodedSource {
public:
    virtual ~UndecodedSource() = default;
    // The items of one of its parts, which the reader checked.
    virtual QList<Value> items(const UndecodedItems &part) = 0;
    // What the dictionary at `index` among a part's items holds under
    // `key` (null where nothing, or where that item is no dictionary),
    // read from the bytes without building the items.
    virtual Value itemValue(const UndecodedItems &part, quint32 index, const QString &key) = 0;
    // Calls `test(found)` for each dictionary among a part's items in turn,
    // found[k] being what it holds under the k-th of `keys` (null where
    // nothing), as SearchedKeys::collect finds it in the built item, until
    // a call answers true; answers whether one did. Read from the bytes
    // without building the items; an item that is no dictionary is passed
    // over. `test` may read other undecoded arrays.
    virtual bool anyItemValues(const UndecodedItems &part, const SearchedKeys &keys,
                               const std::function<bool(const Value *const *found)> &test) = 0;
    // The same for a reader of texts: a text of one piece is given as its
    // bytes, so that no text is made of them.
    virtual bool anyItemTexts(const UndecodedItems &part, const SearchedKeys &keys,
                              const std::function<bool(const ItemText *found)> &test) = 0;

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the source with its last array.
    void release()
    {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    std::atomic<qint64> refs_{0};
};

} // namespace orv
