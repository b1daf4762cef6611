#include "core/recordfile/DictBlock.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

#include <QHash>
#include <algorithm>

namespace orv {

namespace {

StoreDesc dictDesc;
QByteArray dictBytes;

// The block's count and cipher length are 32-bit fields.
constexpr qint64 kMaxArchive = qint64(0xFFFFFFFF) - 16;

// The size of the last archive of each root dictionary (by the identity of
// its content). A wrong guess (a root gone, another at its address) costs
// only room; the table is emptied before it could grow without bound.
QHash<const void *, qint64> lastArchiveSizes;
constexpr qsizetype kMaxRemembered = 64;

// Room for the next archive of a root: its last size and a little more
// (records added since), or nothing for a small or unknown one.
qsizetype archiveRoomFor(const Dict &root)
{
    const qint64 last = lastArchiveSizes.value(root.identity(), 0);
    if (last < 64 * 1024)
        return 0;
    return qsizetype(std::min<qint64>(last + last / 16, kMaxArchive));
}

} // namespace

const QByteArray &dictBlockBytes() { return dictBytes; }

void rememberDictArchiveSize(const Dict &root, qint64 size)
{
    if (root.isNull())
        return;
    if (lastArchiveSizes.size() >= kMaxRemembered && !lastArchiveSizes.contains(root.identity()))
        lastArchiveSizes.clear();
    lastArchiveSizes.insert(root.identity(), size);
}

qint64 lastDictArchiveSize(const Dict &root)
{
    return root.isNull() ? 0 : lastArchiveSizes.value(root.identity(), 0);
}

void releaseDictBlock()
{
    dictDesc = StoreDesc{};
    dictBytes = QByteArray();
}

namespace {

// The dictionary block of root in desc and bytes (see archiveDictBlock).
void fillDictBlock(const Dict &root, StoreDesc &desc, QByteArray &bytes)
{
    desc = StoreDesc{};
    bytes.clear();
    if (!root.isNull()) {
        if (dicLong(root, QStringLiteral("FileId")) == 0)
            setDicLong(root, QStringLiteral("FileId"), qint64(quint32(msTimer())));
        std::optional<QByteArray> made = archive(Value(root), g.keyedArchiver, archiveRoomFor(root));
        if (!made || made->size() > kMaxArchive) {
            errorBox(QStringLiteral("Die Daten konnten nicht verpackt werden (vermutlich ist die Grenze von 4 GB überschritten)."));
            desc.broken = true;
        } else {
            bytes = *made;
            desc.count = bytes.size();
            rememberDictArchiveSize(root, desc.count);
        }
    }
    desc.records = &bytes;
    desc.capacity = root.isNull() ? 0 : desc.count;
    desc.struct_size = 1;
    desc.ciphered = true;
}

} // namespace

StoreDesc *archiveDictBlock(const Dict &root)
{
    fillDictBlock(root, dictDesc, dictBytes);
    return &dictDesc;
}

OwnDictBlock::OwnDictBlock(const Dict &root) { fillDictBlock(root, desc_, bytes_); }

} // namespace orv
