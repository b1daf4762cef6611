#pragma once
// The word-level run-length packer of the data files' plain blocks.
// Packed data: magic, signed stream length L, word sum, then L bytes of
// 16-bit words (see docs/file-formats.md); data that begin with neither
// magic are stored plain.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

// Packs n bytes (compress). With a packed form that does not fit into twice
// the input, or an input that is not a multiple of 4, the plain bytes are
// returned and the user told. Never fails.
QByteArray compress(const QByteArray &data);

// For a large block written straight into a file: whether compress() packs
// these data (at least 8 bytes, a multiple of 4, not beginning like packed
// data, and sure to fit below its limit).
bool packsInPieces(const QByteArray &data);
// The block compress() gives for such data, handed to `put` in order and in
// pieces of at most 256 KiB, without the packed block in memory: first its
// head with the stream length still 0, then the stream. Gives the whole
// head, to be written over the first; nothing when `put` failed.
std::optional<QByteArray> compressInPieces(const QByteArray &data,
                                           const std::function<bool(const char *, qint64)> &put);

// The bytes of a file being read, bounded by its size, with the reader's
// rules for short reads: "can't be read" unless the quiet flag of `g` is
// set. The bytes come from a file already in memory or straight from the
// open file, piece by piece as the reader asks for them: a data file of
// many megabytes is then never held whole beside the records made of it.
class ByteSource {
public:
    ByteSource(const QByteArray &bytes, const QString &path) : bytes_(&bytes), size_(bytes.size()), path_(path) {}
    // The file's size now bounds every read; a file found shorter while it
    // is read counts as a short read.
    ByteSource(QIODevice &file, const QString &path) : file_(&file), size_(file.size()), path_(path) {}

    qint64 left() const { return size_ - pos_; }
    bool atEnd() const { return left() == 0; }
    // Reads exactly n bytes; fewer left: the short-read message, false.
    bool read(qint64 n, QByteArray *out);
    // The same without a copy where the bytes are in memory; from a file
    // the view lives until the next read.
    bool view(qint64 n, QByteArrayView *out);
    bool skip(qint64 n);
    // Copies the next n bytes to dst, which has room for them.
    bool readInto(char *dst, qint64 n);
    // Where the next read starts, and going back there for a second pass.
    qint64 position() const { return pos_; }
    bool rewind(qint64 position);
    const QString &path() const { return path_; }
    // True after a short read that the quiet flag kept from the user: the
    // caller that refuses the file then says so itself.
    bool shortReadUnreported() const { return shortReadUnreported_; }

private:
    bool shortRead();

    const QByteArray *bytes_ = nullptr;
    QIODevice *file_ = nullptr;
    QByteArray buffer_; // the last view read from the file
    qint64 size_ = 0;
    QString path_;
    qint64 pos_ = 0;
    bool shortReadUnreported_ = false;
};

// Unpacks one block of unk_size bytes (Expand). Gives false after the
// message: a short read, a damaged stream (wrong length or word sum). No
// buffer is sized by a claimed length before the file is known to hold it.
// With room beyond unk_size, out gets that many bytes, the block followed
// by zeros: a store's record array is made once, at its final size. What
// out holds before is given up; its memory is used for the block where it
// is of its own (memory already present, written over).
bool Expand(ByteSource &in, qint64 unk_size, QByteArray *out, qint64 room = 0);

// Passes over one block as Expand reads it, for expanding it later from
// the same place: checks its head and that the file holds it. False after
// the message.
bool SkipPacked(ByteSource &in, qint64 unk_size);

// The most bytes a packed stream of L bytes can produce.
qint64 maxExpandedSize(qint64 streamLength);

} // namespace orv
