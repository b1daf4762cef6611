#include "core/recordfile/RecordFile.h"
#include "platform/HugePages.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/CbcDecipher.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/Md5Steps.h"
#include "core/files/FileKind.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/recordfile/BlockHeader.h"
#include "core/recordfile/ChecksumError.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/text/DisplayPath.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstring>
#include <new>
#include <utility>

namespace orv {

namespace rf = recordformat;

namespace {

// The block kept between two files' reads (ReadMemoryCarry), and how many
// carries live.
int carries = 0;
QByteArray &carriedBlock()
{
    static QByteArray block;
    return block;
}

// A buffer for a block of `size` bytes: the block kept, where there is one
// large enough and not far larger. A smaller one is not grown: its parts
// advised for huge pages cannot be remapped as one, so it would be copied.
QByteArray takeCarried(qint64 size)
{
    QByteArray buffer = std::exchange(carriedBlock(), QByteArray());
    if (!buffer.isDetached() || buffer.capacity() < size || buffer.capacity() > 2 * size)
        buffer = QByteArray();
    return buffer;
}

void damaged(const QString &path)
{
    errorBox(fmt(localized(QStringLiteral("\"%@\"||is a wrong or damaged file!")), displayPath(path)));
}

// The 8 IV bytes as they lie in the block header.
QByteArray ivBytes(quint64 iv)
{
    QByteArray b(8, '\0');
    le::put64(b.data(), iv);
    return b;
}

// One block read and checked, waiting to be put into its store.
struct LoadedBlock {
    StoreDesc *store = nullptr;
    QByteArray data; // count × struct_size bytes, or already the store's whole array
    qint64 count = 0;
    // A stored block is expanded after all blocks were read (at streamAt).
    qint64 streamAt = -1;
    qint64 bytes = 0;
    qint64 stored = 0; // the bytes of the block in the file
    qint16 sortKey = 0;
    bool setDescending = false;
    bool sortDescending = false;
};

struct BlockReader {
    ByteSource &in;
    qint64 version;
    bool strict;        // a current file must hold every block
    bool ended = false; // an older file ended before a block

    // The dictionary's block, whose memory becomes a record array later.
    const StoreDesc *dictionary = nullptr;

    int loadBlock(StoreDesc *w, const LegacyEntry &legacy, QList<LoadedBlock> *loaded);
    bool decipherBlock(const BlockHeader &h, qint64 bytes, QByteArray *plain, qint64 room);
};

// The records a store's array holds after a load of count records (its
// growth rule), or -1 when that array would pass the largest allocation.
qint64 loadCapacity(const StoreDesc &w, qint64 count)
{
    const qint64 size = w.struct_size;
    const qint64 cap = count + 1 >= w.capacity ? count + w.growth : w.capacity;
    if (size < 0 || cap < 0 || (size > 0 && cap > kMaxStoreBytes / size))
        return -1;
    return cap;
}

// Deciphered pieces of this many bytes (whole blocks of every cipher) are
// checked while they are still in the cache.
constexpr qint64 kCipherPiece = qint64(1) << 18;

// A packed block gives at most this many times its bytes in the file, as
// far as a record array made ahead for it is concerned.
constexpr qint64 kPlausibleExpansion = 16;

// The size of the array a loaded block is expanded into (expandBlock).
qint64 expandedSize(const LoadedBlock &b)
{
    const qint64 capacity = b.store->records ? loadCapacity(*b.store, b.count) : -1;
    return qMax(b.bytes, capacity >= 0 ? capacity * b.store->struct_size : 0);
}

// Reads the enciphered block straight into its final buffer and deciphers
// it there piece by piece, the check sum following along: the block of
// many megabytes is neither copied nor passed over twice. The buffer is
// made with `room` bytes (a record array that takes it over later). False
// after the message.
bool BlockReader::decipherBlock(const BlockHeader &h, qint64 bytes, QByteArray *plain, qint64 room)
{
    const qint64 length = h.cipherLength;
    if (length > in.left())
        return in.skip(length); // the short read, said as such
    const bool shortIv = h.crypt_type == CRYPT_DES || h.crypt_type == CRYPT_BLOWFISH;
    CbcDecipher decipher(dataFileKey(), shortIv ? ivBytes(h.iv) : ivBytes(h.iv) + h.ivTail, h.crypt_type);
    const int block = decipher.blockSize();
    if (length == 0 || length % block != 0) {
        decipher.plainLength(nullptr, length); // says why
        checksumError(in.path());
        return false;
    }
    QByteArray buffer = takeCarried(qMax(length, room));
    buffer.reserve(qMax(length, room));
    buffer.resize(length);
    platform::adviseBlock(buffer.data(), size_t(length), true); // written whole below
    char *data = buffer.data();
    const auto *plain8 = reinterpret_cast<const uint8_t *>(data);
    // The last block carries the padding: it is summed once its length is
    // known. Before it, the decipher sums what it can beside its rounds,
    // the rest is summed here, whole chunks until the end.
    quint32 md5[4];
    std::memcpy(md5, md5steps::kInit, sizeof md5);
    qint64 summed = 0;
    for (qint64 done = 0; done < length;) {
        const qint64 n = qMin(kCipherPiece, length - done);
        if (!in.readInto(data + done, n))
            return false;
        if (summed == done)
            summed += decipher.runSumming(data + done, n, md5);
        else
            decipher.run(data + done, n);
        done += n;
        const qint64 upTo = qMin(done, length - block) & ~qint64(63);
        if (upTo > summed) {
            md5steps::addChunks(md5, plain8 + summed, size_t(upTo - summed));
            summed = upTo;
        }
    }
    const qint64 plainLength = decipher.plainLength(data + length, length);
    QByteArray digest;
    if (plainLength >= summed) {
        const qint64 whole = (plainLength - summed) & ~qint64(63);
        md5steps::addChunks(md5, plain8 + summed, size_t(whole));
        summed += whole;
        digest = md5steps::finish(md5, plain8 + summed, int(plainLength - summed), quint64(plainLength));
    }
    if (plainLength != bytes || digest != h.md5) {
        checksumError(in.path());
        return false;
    }
    buffer.truncate(plainLength);
    *plain = std::move(buffer);
    return true;
}

int BlockReader::loadBlock(StoreDesc *w, const LegacyEntry &legacy, QList<LoadedBlock> *loaded)
{
    if (!w)
        return 0;
    LoadedBlock b;
    b.store = w;
    if (ended) {
        loaded->append(b);
        return 0;
    }
    qint64 count = 0, structSize = 0;
    qint16 sortKey = 0;
    BlockHeader h;
    if (version >= rf::kBlockHeaderVersion && legacy.struct_size == 0) {
        if (in.left() < 8) {
            if (strict) {
                damaged(in.path());
                return -1;
            }
            // An older file without this block: it and the following ones stay empty.
            ended = true;
            loaded->append(b);
            return 0;
        }
        QByteArray raw;
        if (!Expand(in, BlockHeader::kSize, &raw))
            return -1;
        h = BlockHeader::decode(raw);
        count = h.count;
        structSize = h.struct_size;
        sortKey = qint16(h.sortKey & 0xFFFF);
        b.setDescending = true;
        b.sortDescending = h.sortDescending != 0;
    } else {
        count = legacy.count;
        structSize = legacy.struct_size;
        sortKey = legacy.sortKey;
    }
    if (count > 0 && structSize != w->struct_size) {
        damaged(in.path());
        return -1;
    }
    b.sortKey = sortKey;
    if ((h.crypt_type != 0 || w->ciphered) && count == 0) {
        if (h.crypt_type != 0 && !in.skip(h.cipherLength))
            return -1;
        loaded->append(b);
        return 0;
    }
    const qint64 bytes = count * structSize; // both below 2^32: no overflow
    if (h.crypt_type != 0) {
        // The dictionary's block follows the record blocks: it is made as
        // large as the largest of their arrays, which takes its memory over.
        // Only a block whose file bytes could give that many is counted: no
        // room is made for what a damaged count claims.
        qint64 room = 0;
        if (w == dictionary)
            for (const LoadedBlock &r : *loaded)
                if (r.streamAt >= 0 && r.store->records && r.bytes <= kPlausibleExpansion * r.stored)
                    room = qMax(room, expandedSize(r));
        if (!decipherBlock(h, bytes, &b.data, room))
            return -1;
    } else if (bytes > 0) {
        // Expanded once all blocks are read (expandBlocks).
        b.streamAt = in.position();
        b.bytes = bytes;
        if (!SkipPacked(in, bytes))
            return -1;
        b.stored = in.position() - b.streamAt;
    }
    b.count = count;
    loaded->append(b);
    return 0;
}

// The record array of a store taking `data` (count records): the read
// bytes themselves, grown to the capacity the store's growth rule gives
// where the reader did not make them that large already. Nothing when
// memory runs out.
std::optional<QByteArray> adoptRecords(const StoreDesc &w, QByteArray &&data, qint64 count, qint64 *capacity)
{
    const qint64 cap = loadCapacity(w, count);
    if (cap < 0)
        return std::nullopt;
    try {
        QByteArray records = std::move(data);
        const qsizetype used = qsizetype(count * w.struct_size);
        const qsizetype had = records.size();
        records.resize(qsizetype(cap * w.struct_size));
        const qsizetype zeroFrom = qMax(used, had);
        if (records.size() > zeroFrom)
            memset(records.data() + zeroFrom, 0, size_t(records.size() - zeroFrom));
        *capacity = cap;
        return records;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

// Puts every loaded block into its store, or none when memory runs out.
int commit(QList<LoadedBlock> &loaded)
{
    QList<QByteArray> arrays;
    QList<qint64> capacities;
    for (LoadedBlock &b : loaded) {
        qint64 capacity = b.store->capacity;
        QByteArray records;
        if (b.store->records) {
            std::optional<QByteArray> adopted = adoptRecords(*b.store, std::move(b.data), b.count, &capacity);
            if (!adopted) {
                protocolError("Malloc Error");
                return -1;
            }
            records = std::move(*adopted);
        }
        arrays.append(std::move(records));
        capacities.append(capacity);
    }
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const LoadedBlock &b = loaded[i];
        StoreDesc *w = b.store;
        if (w->records) {
            *w->records = std::move(arrays[i]);
            w->capacity = capacities[i];
            w->count = b.count;
        } else {
            w->count = 0; // a store without records keeps none
        }
        w->sortKey = b.sortKey;
        if (b.setDescending)
            w->sortDescending = b.sortDescending;
    }
    return 0;
}

// Expands a stored block straight into its store's array at its final
// size, made of `spare` where given (see Expand). False after the message.
bool expandBlock(ByteSource &in, LoadedBlock &b, QByteArray &&spare = QByteArray())
{
    const StoreDesc &w = *b.store;
    const qint64 capacity = w.records ? loadCapacity(w, b.count) : -1;
    b.data = std::move(spare);
    if (!in.rewind(b.streamAt) || !Expand(in, b.bytes, &b.data, capacity >= 0 ? capacity * w.struct_size : 0))
        return false;
    b.streamAt = -1;
    return true;
}

struct QuietReadGuard {
    ~QuietReadGuard() { g.quietRead = false; }
};

// Reads the file's header and blocks from `in` into the stores.
int loadRecordSource(ByteSource &in, StoreDesc *w1, StoreDesc *w2, StoreDesc *w3, StoreDesc *w4, StoreDesc *w5,
                     StoreDesc *w6, qint64 *version, bool *keyed, const DictionaryTaker &dictionary)
{
    QuietReadGuard quietGuard;
    const QString &path = in.path();

    QByteArray raw;
    if (!in.read(FileHeader::kSize, &raw))
        return -1;
    const FileHeader header = FileHeader::decode(raw);
    if (header.type != w1->type) {
        damaged(path);
        return -1;
    }
    if (header.version > g.progVersion) {
        protocolLog("header.version=%lX dat_vers=%lX header.type=%lX w1->type=%lX", qint64(header.version),
                    g.progVersion, qint64(header.type), qint64(w1->type));
        errorBox(fmt(localized(QStringLiteral("\"%@\"||was build by a newer program-version")), displayPath(path)));
        return -1;
    }
    if (headerChecksum(raw.constData(), FileHeader::kChecksum) != header.checksum) {
        checksumError(path);
        return -1;
    }
    if (version)
        *version = header.version;
    if (keyed)
        *keyed = header.archiverKind != 0;

    BlockReader reader{in, header.version, header.version >= g.dataVersion};
    reader.dictionary = dictionary.take ? dictionary.store : nullptr;
    QList<LoadedBlock> loaded;
    const LegacyEntry none;
    if (reader.loadBlock(w1, header.legacy[0], &loaded) < 0 || reader.loadBlock(w2, header.legacy[1], &loaded) < 0)
        return -1;
    // The later blocks are read without the reader's own short-read box;
    // a file cut there is still refused, and said so here, once.
    g.quietRead = true;
    const bool read = reader.loadBlock(w3, header.legacy[2], &loaded) == 0 &&
                      reader.loadBlock(w4, header.legacy[3], &loaded) == 0 &&
                      (header.version < rf::kBlockHeaderVersion || reader.loadBlock(w5, none, &loaded) == 0) &&
                      reader.loadBlock(w6, none, &loaded) == 0;
    g.quietRead = false;
    if (!read) {
        if (in.shortReadUnreported()) {
            protocolError("%@: Datei endet vorzeitig", path);
            errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be read")), displayPath(path)));
        }
        return -1;
    }
    // The dictionary is taken before the records are expanded: the
    // deciphered block is gone by the time the record arrays are made, and
    // its memory, present already, is made the largest record array that
    // fits into it (the kernel need not clear new pages for it; the part
    // beyond that array is given back, see Expand). It is never grown: its
    // parts advised for huge pages cannot be remapped as one, so a larger
    // array would be made beside it and the block copied.
    QByteArray spare;
    if (dictionary.take)
        for (LoadedBlock &b : loaded)
            if (b.store == dictionary.store && b.count > 0) {
                if (b.streamAt >= 0 && !expandBlock(in, b)) // a dictionary stored packed
                    return -1;
                spare = std::move(b.data);
                b.data = QByteArray();
                b.count = 0;
                if (!dictionary.take(spare, header.archiverKind != 0))
                    return -1;
                if (!spare.isDetached()) // kept by the taker (arrays left undecoded)
                    spare = QByteArray();
            }
    LoadedBlock *largest = nullptr;
    for (LoadedBlock &b : loaded)
        if (b.streamAt >= 0 && b.store->records && expandedSize(b) <= spare.capacity() &&
            (!largest || expandedSize(b) > expandedSize(*largest)))
            largest = &b;
    if (!largest) {
        if (carries > 0 && !spare.isNull())
            carriedBlock() = std::move(spare);
        spare = QByteArray();
    }
    for (LoadedBlock &b : loaded)
        if (b.streamAt >= 0 && !expandBlock(in, b, &b == largest ? std::move(spare) : QByteArray()))
            return -1;
    return commit(loaded);
}

} // namespace

ReadMemoryCarry::ReadMemoryCarry() { ++carries; }

ReadMemoryCarry::~ReadMemoryCarry()
{
    if (--carries == 0)
        carriedBlock() = QByteArray();
}

qsizetype ReadMemoryCarry::keptBytes() { return carriedBlock().capacity(); }

int loadRecordFile(const QString &path, StoreDesc *w1, StoreDesc *w2, StoreDesc *w3, StoreDesc *w4, StoreDesc *w5,
                   StoreDesc *w6, qint64 *version, bool *keyed, const DictionaryTaker &dictionary)
{
    if (!w1)
        return -1;
    switch (fileKindAt(path)) {
    case FileKind::Missing: return -1;
    case FileKind::Other: errorBox(notRegularFileText(path)); return -1;
    case FileKind::Regular: break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be opened|%@")), displayPath(path), file.errorString()));
        return -1;
    }
    // Read as the blocks ask for their bytes: the file is never held whole
    // beside the records made of it.
    ByteSource in(file, path);
    return loadRecordSource(in, w1, w2, w3, w4, w5, w6, version, keyed, dictionary);
}

int loadRecordData(const QByteArray &bytes, const QString &path, StoreDesc *w1, StoreDesc *w2, StoreDesc *w3,
                   StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, qint64 *version, bool *keyed)
{
    if (!w1)
        return -1;
    ByteSource in(bytes, path);
    return loadRecordSource(in, w1, w2, w3, w4, w5, w6, version, keyed, DictionaryTaker());
}

} // namespace orv
