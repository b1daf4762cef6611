// Feeds arbitrary bytes to the RTF reader; what it reads must write as RTF
// and read back to the same text, with every attribute run inside it.
#include "core/record/ValueKinds.h"
#include "fuzz/FuzzSupport.h"
#include "output/rtf/Rtf.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

void checkRuns(const AttrString &t)
{
    for (const AttrRun &r : t.runs)
        if (r.start < 0 || r.length < 0 || r.start + r.length > t.text.size())
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const AttrString read = readRtf(bytes);
    checkRuns(read);
    const AttrString again = readRtf(writeRtf(read));
    checkRuns(again);
    if (again.text != read.text)
        abort();
    return 0;
}
