#include "core/record/SearchedKeys.h"

namespace orv {

SearchedKeys::SearchedKeys(const QStringList &keys)
{
    // Half the table at most, so that a key not searched meets an empty slot soon.
    Q_ASSERT(keys.size() <= kMaxKeys);
    keys_.reserve(size_t(keys.size()));
    for (const QString &key : keys) {
        const QString *interned = DictEntries::internedKey(key);
        keys_.push_back(interned);
        size_t s = slotOf(interned);
        while (slots_[s] && slots_[s] != interned)
            s = (s + 1) & (kSlots - 1);
        if (!slots_[s]) { // a key given twice keeps its first place
            slots_[s] = interned;
            index_[s] = qint8(keys_.size() - 1);
        }
    }
}

} // namespace orv
