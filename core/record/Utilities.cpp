#include "core/record/Utilities.h"

#include "core/archive/Archive.h"
#include "core/archive/KeyedArchive.h"
#include "core/log/Protocol.h"

namespace orv {

namespace {
// A container that holds itself (or nests deeper than an archive may) would
// send the encoder into endless recursion: it is refused instead.
bool copyable(const Value &v)
{
    const QString problem = archiveProblem(v);
    if (problem.isEmpty())
        return true;
    protocolError("deepCopy: %@", problem);
    return false;
}
} // namespace

// Through the archive, so that a copy holds exactly what a saved and
// reloaded record would hold.
Dict deepCopyDictionary(const Dict &dic)
{
    if (dic.isNull() || !copyable(Value(dic)))
        return Dict::make();
    const std::optional<Value> copy = decodeArchive(encodeArchive(Value(dic)));
    return copy ? copy->toDict() : Dict::make();
}

Array deepCopyArray(const Array &array)
{
    if (array.isNull() || !copyable(Value(array)))
        return Array::make();
    const std::optional<Value> copy = decodeArchive(encodeArchive(Value(array)));
    return copy ? copy->toArray() : Array::make();
}

} // namespace orv
