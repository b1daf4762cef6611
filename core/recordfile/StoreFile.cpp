#include "core/recordfile/StoreFile.h"

#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileKind.h"
#include "core/log/Protocol.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/RecordFile.h"
#include "core/text/DisplayPath.h"

#include <QFileInfo>
#include <array>

namespace orv {

namespace {

// The writer and reader take up to six blocks by position.
std::array<StoreDesc *, 6> positions(const QList<StoreDesc *> &stores, StoreDesc *dict)
{
    std::array<StoreDesc *, 6> w{};
    qsizetype i = 0;
    for (StoreDesc *s : stores)
        if (i < 5)
            w[size_t(i++)] = s;
    w[size_t(i)] = dict;
    return w;
}

} // namespace

int loadStoreFile(const QString &path, const QList<StoreDesc *> &stores, Dict *root, qint64 *fileVersion,
                  const QStringList &undecodedKeys)
{
    if (fileVersion)
        *fileVersion = 0;
    // Only a missing file means a new store; a folder, a device or a dangling
    // link in its place is refused by the reader.
    if (fileKindAt(path) == FileKind::Missing)
        return 0;
    StoreDesc *dict = archiveDictBlock(Dict());
    const std::array<StoreDesc *, 6> w = positions(stores, dict);
    // The dictionary is decoded before the records are expanded, and its
    // archive's memory becomes a record array right after: the two never
    // add up.
    std::optional<Value> decoded;
    qint64 archiveSize = 0; // a measure for the next save's buffer
    DictionaryTaker taker;
    taker.store = dict;
    taker.take = [&](const QByteArray &archive, bool keyed) {
        archiveSize = archive.size();
        decoded = unarchive(archive, keyed, undecodedKeys);
        if (decoded && decoded->kind() == Value::Kind::Dict)
            return true;
        protocolError("loadStoreFile %@: Dictionary nicht lesbar", path);
        errorBox(fmt("\"%@\"||kann nicht gelesen werden (Daten beschädigt)", displayPath(path)));
        return false;
    };
    qint64 version = 0;
    bool keyed = true;
    const int read = loadRecordFile(path, w[0], w[1], w[2], w[3], w[4], w[5], &version, &keyed, taker);
    releaseDictBlock();
    if (read < 0)
        return -1;
    if (fileVersion)
        *fileVersion = version;
    if (decoded && root) {
        *root = decoded->toDict();
        rememberDictArchiveSize(*root, archiveSize);
    }
    return 0;
}

int saveStoreFile(const QString &path, const QList<StoreBlock> &blocks, const Dict &root, bool keepOld)
{
    const int result = saveStoreBlocks(path, blocks, archiveDictBlock(root), keepOld);
    releaseDictBlock();
    return result;
}

namespace {
// The six positions of the writer and the counts of the first two.
struct Positions {
    std::array<StoreDesc *, 6> w;
    qint64 count1;
    qint64 count2;
};

Positions writerPositions(const QList<StoreBlock> &blocks, StoreDesc *dict)
{
    QList<StoreDesc *> stores;
    for (const StoreBlock &b : blocks)
        stores.append(b.store);
    const std::array<StoreDesc *, 6> w = positions(stores, dict);
    const qint64 count1 = blocks.size() > 0 ? blocks[0].count : 0;
    // With a single store the dictionary takes the second place, and the
    // dictionary block is always written whole.
    const qint64 count2 = blocks.size() > 1 ? blocks[1].count : (dict ? dict->count : 0);
    return {w, count1, count2};
}
} // namespace

int saveStoreBlocks(const QString &path, const QList<StoreBlock> &blocks, StoreDesc *dict, bool keepOld)
{
    const Positions p = writerPositions(blocks, dict);
    return saveRecordFile(path, p.w[0], p.count1, p.w[1], p.count2, p.w[2], p.w[3], p.w[4], p.w[5], keepOld);
}

int writeStoreBlocks(AtomicFileWriter &writer, const QList<StoreBlock> &blocks, StoreDesc *dict, QString *error)
{
    const Positions p = writerPositions(blocks, dict);
    return writeRecordFile(writer, p.w[0], p.count1, p.w[1], p.count2, p.w[2], p.w[3], p.w[4], p.w[5], error);
}

} // namespace orv

namespace orv {

void setUpStoreSlot(int slot, QByteArray *records, qint64 structSize, qint64 growth, quint32 version, quint32 type)
{
    StoreDesc &w = storeTable()[size_t(slot)];
    if (records)
        records->clear();
    w.records = records;
    w.count = 0;
    w.count2 = 0;
    w.capacity = 0;
    w.struct_size = structSize;
    w.growth = growth;
    w.version = version;
    w.type = type;
    w.ciphered = false;
    w.broken = false;
}

} // namespace orv
