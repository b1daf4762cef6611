#pragma once
// A few keys looked for in one walk over a dictionary's entries, for the
// searches of long lists: a record holds a few of the dozen keys a search
// reads, and a lookup per key would search its entries again for each.
// An entry's key is the one interned text of its name, so an entry is
// matched by that text's address, never by comparing texts. The searches
// of the contact, article and document lists and the cache of searched
// texts use it.

#include "core/record/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orv {

class SearchedKeys {
public:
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

private:
    qsizetype indexOfInterned(const QString *key) const
    {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key)
                return qsizetype(i);
        return -1;
    }

    std::vector<const QString *> keys_; // interned
};

} // namespace orv
