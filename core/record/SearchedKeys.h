#pragma once
// A few keys looked for in one walk over a dictionary's entries, for the
// searches of long lists: a record holds a few of the dozen keys a search
// reads, and a lookup per key would search its entries again for each.
// An entry's key is the one interned text of its name, so an entry is
// matched by that text's address, never by comparing texts. The searches
// of the contact, article and document lists, the cache of searched texts
// and the reader of arrays left undecoded (Array::anyItemValues) use it.

#include "core/record/Value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace orv {

class SearchedKeys {
public:
    // The most keys one list holds.
    static constexpr qsizetype kMaxKeys = 32;

    explicit SearchedKeys(const QStringList &keys);

    qsizetype size() const { return qsizetype(keys_.size()); }

    // Sets found[i] to the value of the i-th key, or to null where the
    // dictionary has no such key; `found` has room for size() pointers.
    void collect(const DictEntries &entries, const Value **found) const
    {
        for (size_t i = 0; i < keys_.size(); ++i)
            found[i] = nullptr;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (const qsizetype i = indexOfInterned(&it.key()); i >= 0)
                found[i] = &it.value();
    }

    // Calls `each(index, value)` for every key of the list the dictionary
    // holds, in the dictionary's order; stops at the first call that
    // answers true and answers whether one did.
    template <typename Each> bool any(const DictEntries &entries, Each &&each) const
    {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (const qsizetype i = indexOfInterned(&it.key()); i >= 0 && each(i, it.value()))
                return true;
        return false;
    }

    // Whether the key, one of DictEntries::internedKey, is in the list.
    bool holds(const QString *interned) const { return indexOfInterned(interned) >= 0; }
    // Its place in the list, or -1.
    qsizetype indexOf(const QString *interned) const { return indexOfInterned(interned); }

private:
    // The keys by their addresses in a small open table: an entry's key is
    // looked up with one multiplication and mostly one comparison, where a
    // record's entries hold many keys and a search reads a dozen.
    static constexpr size_t kSlots = 64; // slotOf takes the top six bits
    static_assert(kSlots == 2 * size_t(kMaxKeys), "half the table at most, so that a key not searched meets an empty slot soon");
    static size_t slotOf(const QString *key)
    {
        return size_t((quint64(quintptr(key)) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
    }
    qsizetype indexOfInterned(const QString *key) const
    {
        for (size_t s = slotOf(key);; s = (s + 1) & (kSlots - 1)) {
            if (slots_[s] == key)
                return index_[s];
            if (!slots_[s])
                return -1;
        }
    }

    std::vector<const QString *> keys_; // interned
    std::array<const QString *, kSlots> slots_{};
    std::array<qint8, kSlots> index_{};
};

} // namespace orv
