/*
 * Interns the keys in list order, so index i stands for keys[i].
 */
#include "framework/SearchedKeys.h"

namespace orv {

SearchedKeys::SearchedKeys(const QStringList &keys)
{
    keys_.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        keys_.push_back(DictEntries::internedKey(key));
}

} // namespace orv
