#include "core/recordfile/DictBlock.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

namespace orv {

namespace {

StoreDesc dictDesc;
QByteArray dictBytes;

// The block's count and cipher length are 32-bit fields.
constexpr qint64 kMaxArchive = qint64(0xFFFFFFFF) - 16;

} // namespace

const QByteArray &dictBlockBytes() { return dictBytes; }

void releaseDictBlock()
{
    dictDesc = StoreDesc{};
    dictBytes = QByteArray();
}

StoreDesc *archiveDictBlock(const Dict &root)
{
    dictDesc = StoreDesc{};
    dictBytes.clear();
    if (!root.isNull()) {
        if (dicLong(root, QStringLiteral("FileId")) == 0)
            setDicLong(root, QStringLiteral("FileId"), qint64(quint32(msTimer())));
        std::optional<QByteArray> bytes = archive(Value(root), g.keyedArchiver);
        if (!bytes || bytes->size() > kMaxArchive) {
            errorBox(QStringLiteral("NSArchiver Error (vermutlich 4 GB-Grenze überschritten)"));
            dictDesc.broken = true;
        } else {
            dictBytes = *bytes;
            dictDesc.count = dictBytes.size();
        }
    }
    dictDesc.records = &dictBytes;
    dictDesc.capacity = root.isNull() ? 0 : dictDesc.count;
    dictDesc.struct_size = 1;
    dictDesc.ciphered = true;
    return &dictDesc;
}

} // namespace orv
