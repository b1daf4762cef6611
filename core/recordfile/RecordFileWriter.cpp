// The writing side of the data files (RecordFile.h): the file header and
// the blocks, made once and in order into a byte array or straight into
// the temporary file of an atomic replace. The enciphered blocks are hashed
// and enciphered piece by piece, so no enciphered copy of a block of many
// megabytes is ever held in memory on the way to the file.

#include "core/recordfile/RecordFile.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesCbcBatch.h"
#include "core/files/AtomicFile.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/recordfile/BlockHeader.h"
#include "core/recordfile/LittleEndian.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace orv {

namespace {

// Where the writer puts a file's bytes, in order.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual bool append(const char *data, qsizetype n) = 0;
    virtual qint64 position() const = 0;
    // Overwrites n bytes appended before, from `at` on.
    virtual bool patch(qint64 at, const char *data, qsizetype n) = 0;
    bool append(const QByteArray &b) { return append(b.constData(), b.size()); }
};

class ArrayRecordSink final : public RecordSink {
public:
    explicit ArrayRecordSink(QByteArray &out) : out_(out) {}
    bool append(const char *data, qsizetype n) override
    {
        out_.append(data, n);
        return true;
    }
    qint64 position() const override { return out_.size(); }
    bool patch(qint64 at, const char *data, qsizetype n) override
    {
        memcpy(out_.data() + at, data, size_t(n));
        return true;
    }

private:
    QByteArray &out_;
};

class FileRecordSink final : public RecordSink {
public:
    FileRecordSink(AtomicFileWriter &writer, QString *error) : writer_(writer), error_(error) {}
    bool append(const char *data, qsizetype n) override
    {
        if (writer_.write(data, n, error_) != 0)
            return false;
        at_ += n;
        return true;
    }
    qint64 position() const override { return at_; }
    bool patch(qint64 at, const char *data, qsizetype n) override { return writer_.writeAt(at, data, n, error_) == 0; }

private:
    AtomicFileWriter &writer_;
    QString *error_;
    qint64 at_ = 0;
};

// The 8 IV bytes as they lie in the block header.
QByteArray blockIvBytes(quint64 iv)
{
    QByteArray b(8, '\0');
    le::put64(b.data(), iv);
    return b;
}

// Appends n plain bytes enciphered with the data-file key (DES, as
// cryptAll would encipher them whole) and gives their MD5 digest. Each
// piece is hashed and enciphered in one pass while it is in the cache.
std::optional<QByteArray> appendEnciphered(RecordSink &sink, const char *plain, qsizetype n, const QByteArray &iv)
{
    constexpr qsizetype kPiece = 256 * 1024;
    static_assert(kPiece % DesCbcStream::kChunk == 0);
    DesCbcStream des(dataFileKey(), iv);
    const std::unique_ptr<char[]> cipher(new char[size_t(std::min(kPiece, n + DesCbcStream::kChunk))]);
    const qsizetype whole = n - n % DesCbcStream::kChunk;
    for (qsizetype at = 0; at < whole; at += kPiece) {
        const qsizetype piece = std::min(kPiece, whole - at);
        des.encipher(plain + at, piece, cipher.get());
        if (!sink.append(cipher.get(), piece))
            return std::nullopt;
    }
    const QByteArray digest = des.finish(plain + whole, n - whole, cipher.get());
    if (!sink.append(cipher.get(), cipheredLength(n - whole, CRYPT_DES)))
        return std::nullopt;
    return digest;
}

enum class BlockResult { Written, Refused, WriteFailed };

// Packed blocks from this size on go to the sink in pieces.
constexpr qint64 kPieceWise = 64 * 1024;

BlockResult writeBlock(RecordSink &sink, StoreDesc *w, qint64 count)
{
    if (!w)
        return BlockResult::Written;
    if (w->broken)
        return BlockResult::Refused;
    if (w->struct_size % 4 != 0 && !w->ciphered)
        errorBox(fmt("Ungewöhnlicher Datenblock|Die Sätze eines Datenblocks sind %ld Bytes lang, kein Vielfaches "
                     "von 4. Er wird trotzdem gespeichert.",
                     qint64(w->struct_size)));
    const qint64 bytes = count * w->struct_size;
    if (count < 0 || count > 0xFFFFFFFFLL || w->struct_size < 0 || w->struct_size > 0xFFFFFFFFLL ||
        (count > 0 && (!w->records || bytes > w->records->size())) || (w->batch && !w->ciphered)) {
        protocolError("save_block: Block %ld mit %ld Einträgen passt nicht zum Speicher", qint64(w->slot), count);
        return BlockResult::Refused;
    }
    BlockHeader h;
    h.count = quint32(count);
    h.struct_size = quint32(w->struct_size);
    h.sortKey = w->sortKey;
    h.sortDescending = w->sortDescending ? 1 : 0;
    h.crypt_type = w->ciphered ? CRYPT_DES : 0;
    // The records in use themselves, not a copy: the store's bytes outlive this call.
    const char *plain = count > 0 ? w->records->constData() : nullptr;
    if (w->ciphered) {
        h.iv = newBlockIv();
        const qsizetype cipherLength = cipheredLength(bytes, CRYPT_DES);
        if (cipherLength > 0xFFFFFFFFLL)
            return BlockResult::Refused;
        h.cipherLength = quint32(cipherLength);
        if (w->batch) {
            if (!w->records || w->records->size() != cipherLength)
                return BlockResult::Refused;
            h.iv = w->batchIv;
        }
        // The header goes first and learns the digest of the data behind it
        // once they are written.
        const qint64 headerAt = sink.position();
        if (!sink.append(h.encode()))
            return BlockResult::WriteFailed;
        const auto append = [&sink](const char *data, qsizetype n) { return sink.append(data, n); };
        const std::optional<QByteArray> md5 = w->batch ? w->batch->run(w->batchJob, append)
                                                       : appendEnciphered(sink, plain, bytes, blockIvBytes(h.iv));
        if (!md5)
            return BlockResult::WriteFailed;
        h.md5 = *md5;
        const QByteArray header = h.encode();
        return sink.patch(headerAt, header.constData(), header.size()) ? BlockResult::Written
                                                                       : BlockResult::WriteFailed;
    }
    if (!sink.append(compress(h.encode())))
        return BlockResult::WriteFailed;
    if (count == 0)
        return BlockResult::Written;
    const QByteArray records = QByteArray::fromRawData(plain, bytes);
    // A large block is packed in pieces straight into the sink; its head
    // learns the stream's length at the end.
    if (bytes >= kPieceWise && packsInPieces(records)) {
        const qint64 headAt = sink.position();
        const std::optional<QByteArray> head =
            compressInPieces(records, [&sink](const char *data, qint64 n) { return sink.append(data, n); });
        return head && sink.patch(headAt, head->constData(), head->size()) ? BlockResult::Written
                                                                           : BlockResult::WriteFailed;
    }
    return sink.append(compress(records)) ? BlockResult::Written : BlockResult::WriteFailed;
}

using BlockList = std::array<std::pair<StoreDesc *, qint64>, 6>;

BlockList blockList(StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3, StoreDesc *w4,
                    StoreDesc *w5, StoreDesc *w6)
{
    return {{{w1, count1},
             {w2, count2},
             {w3, w3 ? w3->count : 0},
             {w4, w4 ? w4->count : 0},
             {w5, w5 ? w5->count : 0},
             {w6, w6 ? w6->count : 0}}};
}

BlockResult writeBlocks(RecordSink &sink, const BlockList &blocks)
{
    FileHeader header;
    header.type = blocks[0].first->type;
    header.version = qint32(blocks[0].first->version);
    header.archiverKind = g.keyedArchiver ? 1 : 0;
    if (!sink.append(header.encode()))
        return BlockResult::WriteFailed;
    for (const auto &[w, count] : blocks)
        if (const BlockResult r = writeBlock(sink, w, count); r != BlockResult::Written)
            return r;
    return BlockResult::Written;
}

} // namespace

quint64 newBlockIv()
{
    const quint64 first = usTimer();
    const quint64 second = usTimer();
    return (second << 32) + first;
}

int joinCipherBatch(const QList<StoreDesc *> &blocks, DesCbcBatch &batch)
{
    for (StoreDesc *w : blocks) {
        const qint64 bytes = w ? w->count * w->struct_size : 0;
        if (!w || !w->ciphered || w->broken || w->batch || !w->records || w->count < 0 ||
            bytes != w->records->size() || cipheredLength(bytes, CRYPT_DES) > 0xFFFFFFFFLL)
            return -1;
    }
    for (StoreDesc *w : blocks) {
        w->batchIv = newBlockIv();
        w->batchJob = batch.add(w->records, blockIvBytes(w->batchIv));
        w->batch = &batch;
    }
    return 0;
}

int save_block(QByteArray &out, StoreDesc *w, qint64 count)
{
    ArrayRecordSink sink(out);
    return writeBlock(sink, w, count) == BlockResult::Written ? 0 : -1;
}

std::optional<QByteArray> encodeRecordFile(StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3,
                                           StoreDesc *w4, StoreDesc *w5, StoreDesc *w6)
{
    if (!w1)
        return std::nullopt;
    const BlockList blocks = blockList(w1, count1, w2, count2, w3, w4, w5, w6);
    // Room for every block at once: the file is not copied again and again
    // while it grows. Packed blocks are mostly smaller than their records.
    qint64 expected = FileHeader::kSize;
    for (const auto &[w, count] : blocks)
        if (w && w->records && count > 0 && w->struct_size > 0 && count <= w->records->size() / w->struct_size)
            expected += count * w->struct_size + BlockHeader::kSize + 64;
    QByteArray out;
    if (expected < kMaxStoreBytes)
        out.reserve(qsizetype(expected));
    ArrayRecordSink sink(out);
    if (writeBlocks(sink, blocks) != BlockResult::Written)
        return std::nullopt;
    return out;
}

int writeRecordFile(AtomicFileWriter &writer, StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3,
                    StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, QString *error)
{
    if (error)
        error->clear();
    if (!w1)
        return -1;
    FileRecordSink sink(writer, error);
    return writeBlocks(sink, blockList(w1, count1, w2, count2, w3, w4, w5, w6)) == BlockResult::Written ? 0 : -1;
}

int saveRecordFile(const QString &path, StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3,
                   StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, bool keepOld)
{
    if (!w1)
        return -1;
    // A block that cannot be made (its archive failed) is known before
    // anything is written: the previous file stays as it was.
    for (const auto &[w, count] : blockList(w1, count1, w2, count2, w3, w4, w5, w6))
        if (w && w->broken)
            return -1;
    QString error;
    auto refuse = [&] {
        protocolError("saveRecordFile %@: %@", path, error);
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path), error));
        return -1;
    };
    AtomicFileWriter writer(path);
    if (writer.open(&error) != 0)
        return refuse();
    if (writeRecordFile(writer, w1, count1, w2, count2, w3, w4, w5, w6, &error) != 0)
        return error.isEmpty() ? -1 : refuse(); // a refused block said so itself; the temporary file goes

    if (keepOld && QFileInfo(path).isFile()) {
        QFile current(path);
        QString oldError;
        if (!current.open(QIODevice::ReadOnly) ||
            replaceFileAtomically(fmt("%@.old", path), current.readAll(), &oldError) < 0)
            protocolError("%@.old: %@", path, oldError.isEmpty() ? current.errorString() : oldError);
    }
    if (writer.commit(&error) != 0)
        return refuse();
    return 0;
}

} // namespace orv
