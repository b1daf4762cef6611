#include "core/archive/Archive.h"

#include "core/archive/ArchiveEncoder.h"
#include "core/archive/KeyedArchive.h"

namespace orv {

QByteArray encodeArchive(const Value &root)
{
    QByteArray out;
    ArchiveEncoder(out).encode(root, false);
    return out;
}

qint64 archivedLength(const Value &root)
{
    // A value that cannot be archived (too deep, or holding itself) is
    // reported instead of being walked without end.
    const std::optional<QByteArray> bytes = archive(root, true);
    return bytes ? bytes->size() : -1;
}

} // namespace orv
