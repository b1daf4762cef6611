#include "core/record/Utilities.h"

#include "core/archive/Archive.h"

namespace orv {

// Through the archive, so that a copy holds exactly what a saved and
// reloaded record would hold.
Dict deepCopyDictionary(const Dict &dic)
{
    if (dic.isNull())
        return Dict::make();
    const std::optional<Value> copy = decodeArchive(encodeArchive(Value(dic)));
    return copy ? copy->toDict() : Dict::make();
}

Array deepCopyArray(const Array &array)
{
    if (array.isNull())
        return Array::make();
    const std::optional<Value> copy = decodeArchive(encodeArchive(Value(array)));
    return copy ? copy->toArray() : Array::make();
}

} // namespace orv
