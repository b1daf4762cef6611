// Feeds arbitrary bytes to the data-file reader as a bookings file (five
// record stores and the dictionary block), then decodes the dictionary.
#include "core/archive/KeyedArchive.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/RecordFileFormat.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first kind tag that the input names decides the layout tried.
    QByteArray arrays[5];
    StoreDesc stores[5];
    const qint64 sizes[5] = {96, 96, 96, 256, 512};
    const bool pexo = size >= 4 && data[0] == 'o';
    for (int i = 0; i < 5; ++i) {
        stores[i].records = &arrays[i];
        stores[i].struct_size = pexo && i == 0 ? 512 : sizes[i];
        stores[i].growth = 10;
    }
    stores[0].type = pexo ? recordformat::kTagPexo : recordformat::kTagBuchungen;
    StoreDesc *dict = archiveDictBlock(Dict());
    qint64 version = 0;
    bool keyed = false;
    const int r = pexo ? loadRecordData(bytes, QStringLiteral("/fuzz"), &stores[0], nullptr, dict, nullptr, nullptr,
                                        nullptr, &version, &keyed)
                       : loadRecordData(bytes, QStringLiteral("/fuzz"), &stores[0], &stores[1], &stores[2], &stores[3],
                                        &stores[4], dict, &version, &keyed);
    if (r == 0 && dict->count > 0)
        (void)unarchive(dictBlockBytes().left(dict->count), keyed);
    return 0;
}
