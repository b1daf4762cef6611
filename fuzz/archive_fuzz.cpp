// Feeds arbitrary bytes to the archive decoder; whatever it accepts must
// archive again and read back to the same archive.
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchive.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Value> v = unarchive(bytes, true);
    if (!v)
        return 0;
    const std::optional<QByteArray> again = archive(*v, true);
    if (!again)
        abort(); // what was read must be writable
    const std::optional<Value> back = decodeArchive(*again);
    if (!back || encodeArchive(*back) != *again)
        abort();
    return 0;
}
