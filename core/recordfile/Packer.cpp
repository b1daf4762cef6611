#include "core/recordfile/Packer.h"
#include "platform/HugePages.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/recordfile/ChecksumError.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <cstring>
#include <memory>

namespace orv {

namespace rf = recordformat;

namespace {

constexpr quint16 kM = rf::kPackMask;
constexpr quint16 kEsc = rf::kPackEscape;

// Four words at a time: most words are neither zero nor the escape, and
// such words pass through with the mask alone. The lanes are tested and
// masked lane by lane, so the host's byte order does not matter.
using Lanes = quint64;

Lanes loadLanes(const char *p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void storeLanes(char *p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// The word (little-endian, as in the files) in all four lanes.
Lanes lanesOf(quint16 w)
{
    char b[8];
    for (int i = 0; i < 4; ++i)
        le::put16(b + 2 * i, w);
    return loadLanes(b);
}

// The top bit of each lane that is zero, and maybe of lanes above the
// first zero one (a borrow): the lowest bit set is exact.
Lanes zeroLanes(Lanes v) { return (v - 0x0001000100010001ULL) & ~v & 0x8000800080008000ULL; }
bool anyZeroLane(Lanes v) { return zeroLanes(v) != 0; }

// The lanes with the first word in memory as the lowest one (where the
// host loaded it as the top one, its bytes swap too, which leaves a zero
// lane zero): zeroLanes' lowest bit is then the first zero word.
Lanes inMemoryOrder(Lanes v)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return v;
#else
    return __builtin_bswap64(v);
#endif
}

// The first word (0-3) whose lane has a bit of zeroLanes(inMemoryOrder(..)).
int firstLane(Lanes bits) { return __builtin_ctzll(bits) / 16; }

const Lanes kMaskLanes = lanesOf(kM);
const Lanes kEscapeLanes = lanesOf(kEsc);
const Lanes kEscapedLanes = lanesOf(kEsc ^ kM);

quint32 wordSum(const char *p, qint64 n)
{
    quint32 sum = 0;
    for (qint64 i = 0; i + 4 <= n; i += 4)
        sum += le::u32(p + i);
    return sum;
}

// Zero words from word i on, at most kMaxRun.
qint64 zeroRun(const char *p, qint64 i, qint64 words)
{
    qint64 run = 0;
    while (i + run + 4 <= words && run + 4 <= rf::kMaxRun && loadLanes(p + 2 * (i + run)) == 0)
        run += 4;
    while (i + run < words && run < rf::kMaxRun && le::u16(p + 2 * (i + run)) == 0)
        ++run;
    return run;
}

// Room at the end of the stream buffer for the most one step writes.
constexpr qint64 kStepRoom = 16;

// The word stream of n bytes into `out`, which holds `room` bytes: when
// fewer than kStepRoom are left, `flush` takes the bytes so far and the
// stream goes on at out's start; the bytes not flushed at the end stay at
// out's start. With limit >= 0 the stream stops before it would pass
// `limit` bytes in all (-1); no word starts unless four bytes are left. The
// stream's length in all, or -2 when `flush` failed.
template <typename Flush>
qint64 packStream(const char *p, qint64 n, qint64 limit, char *out, qint64 room, Flush &&flush)
{
    const qint64 words = n / 2;
    qint64 w = 0;    // in out
    qint64 done = 0; // flushed before
    auto emit = [out, &w](quint16 word) {
        le::put16(out + w, word);
        w += 2;
    };
    for (qint64 i = 0; i < words;) {
        if (room - w < kStepRoom) {
            if (!flush(out, w))
                return -2;
            done += w;
            w = 0;
        }
        // The test below for each of the four words, passed by all of them.
        if (i + 4 <= words && (limit < 0 || done + w + 10 <= limit)) {
            const Lanes v = loadLanes(p + 2 * i);
            if (!anyZeroLane(v) && !anyZeroLane(v ^ kEscapedLanes)) {
                storeLanes(out + w, v ^ kMaskLanes);
                w += 8;
                i += 4;
                continue;
            }
        }
        if (limit >= 0 && done + w + 4 > limit)
            return -1;
        const quint16 word = le::u16(p + 2 * i);
        if (word == 0 && i + 2 < words && le::u16(p + 2 * i + 2) == 0 && le::u16(p + 2 * i + 4) == 0) {
            const qint64 run = zeroRun(p, i, words);
            emit(kEsc);
            emit(quint16(run) ^ kM);
            i += run;
            continue;
        }
        if (word == 0) {
            emit(kM);
        } else if (word == (kEsc ^ kM)) {
            emit(kEsc);
            emit(kM);
        } else {
            emit(word ^ kM);
        }
        ++i;
    }
    return done + w;
}

void putPackedHead(char *head, qint64 streamLength, quint32 sum)
{
    le::put32(head, rf::kMagicPacked);
    le::put32(head + 4, quint32(streamLength));
    le::put32(head + 8, sum);
}

// The packed block (head and word stream) of the data, or a null array when
// the stream would pass `limit` bytes (limit < 0: no limit). The stream is
// written in place behind the head: a word takes at most two words.
QByteArray packWords(const QByteArray &data, qint64 limit)
{
    const qint64 room = (limit >= 0 ? limit : 2 * data.size()) + kStepRoom;
    QByteArray block(rf::kPackedHeadSize + room, Qt::Uninitialized);
    platform::adviseBlock(block.data(), size_t(block.size()), false); // written only as far as the stream goes
    // The room never runs short: the stream stays in the block.
    const qint64 w = packStream(data.constData(), data.size(), limit, block.data() + rf::kPackedHeadSize, room,
                                [](const char *, qint64) { return false; });
    if (w < 0)
        return QByteArray();
    putPackedHead(block.data(), w, wordSum(data.constData(), data.size()));
    block.resize(rf::kPackedHeadSize + w);
    return block;
}

bool startsWithMagic(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    const quint32 m = le::u32(data.constData());
    return m == rf::kMagicPacked || m == rf::kMagicPackedNoSum;
}

// The stream is read in pieces of this many bytes (even: a piece never
// splits a word), so that a file's bytes are passed over while they are
// still in the cache and never held whole.
constexpr qint64 kStreamPiece = qint64(1) << 18;
// A block at most this many times its stream's length is expanded without
// counting its words first: its room is bounded by the bytes the file holds.
constexpr qint64 kExpandUncounted = 16;

// A packed word stream walked piece by piece: an escape word whose
// argument lies in the next piece stays open in between.
struct StreamWalk {
    bool escapeOpen = false;

    // The words this piece produces.
    qint64 count(const char *stream, qint64 words)
    {
        qint64 produced = 0;
        qint64 i = 0;
        if (escapeOpen && words > 0) {
            produced += escapeWords(le::u16(stream));
            escapeOpen = false;
            i = 1;
        }
        while (i < words) {
            if (i + 4 <= words && !anyZeroLane(loadLanes(stream + 2 * i) ^ kEscapeLanes)) {
                produced += 4;
                i += 4;
                continue;
            }
            if (le::u16(stream + 2 * i) != kEsc) {
                ++produced;
                ++i;
            } else if (i + 1 < words) {
                produced += escapeWords(le::u16(stream + 2 * (i + 1)));
                i += 2;
            } else {
                escapeOpen = true;
                ++i;
            }
        }
        return produced;
    }

    // Writes what this piece produces at word o of dst, which holds total
    // words; false when it would write past them (a stream that changed
    // since it was counted).
    bool expand(const char *stream, qint64 words, char *dst, qint64 total, qint64 &o)
    {
        qint64 i = 0;
        if (escapeOpen && words > 0) {
            if (!applyEscape(le::u16(stream), dst, total, o))
                return false;
            escapeOpen = false;
            i = 1;
        }
        while (i < words) {
            if (i + 4 <= words && o + 4 <= total) {
                const Lanes v = loadLanes(stream + 2 * i);
                const Lanes escapes = zeroLanes(inMemoryOrder(v ^ kEscapeLanes));
                // All four lanes are written; those from the first escape on
                // are written again by what follows, which fills every word.
                storeLanes(dst + 2 * o, v ^ kMaskLanes);
                if (escapes == 0) {
                    o += 4;
                    i += 4;
                    continue;
                }
                // The words before the first escape, then the escape itself.
                const int plain = firstLane(escapes);
                o += plain;
                i += plain;
                if (i + 1 < words) {
                    const quint16 k = le::u16(stream + 2 * (i + 1));
                    if (k != kM && o + 16 <= total && quint16(k ^ kM) <= 16) {
                        // A short run of zero words, written as four lanes of them.
                        std::memset(dst + 2 * o, 0, 32); // a constant size: four stores
                        o += quint16(k ^ kM);
                    } else if (!applyEscape(k, dst, total, o)) {
                        return false;
                    }
                    i += 2;
                    continue;
                }
            }
            const quint16 w = le::u16(stream + 2 * i);
            if (w != kEsc) {
                if (o >= total)
                    return false;
                le::put16(dst + 2 * o++, w ^ kM);
                ++i;
            } else if (i + 1 < words) {
                if (!applyEscape(le::u16(stream + 2 * (i + 1)), dst, total, o))
                    return false;
                i += 2;
            } else {
                escapeOpen = true;
                ++i;
            }
        }
        return true;
    }

private:
    // An escape with argument k stands for the escaped word itself (k is
    // the mask) or for a run of zero words.
    static qint64 escapeWords(quint16 k) { return k == kM ? 1 : quint16(k ^ kM); }

    static bool applyEscape(quint16 k, char *dst, qint64 total, qint64 &o)
    {
        const qint64 n = escapeWords(k);
        if (o + n > total)
            return false;
        if (k == kM)
            le::put16(dst + 2 * o, kEsc ^ kM);
        else
            std::memset(dst + 2 * o, 0, std::size_t(2 * n));
        o += n;
        return true;
    }
};

// Hands the next n bytes of the source to take(piece, words) in pieces.
template <class Take> bool forStreamPieces(ByteSource &in, qint64 n, Take take)
{
    for (qint64 done = 0; done < n;) {
        QByteArrayView piece;
        if (!in.view(qMin(kStreamPiece, n - done), &piece))
            return false;
        if (!take(piece.data(), piece.size() / 2))
            return false;
        done += piece.size();
    }
    return true;
}

} // namespace

QByteArray compress(const QByteArray &data)
{
    const qint64 n = data.size();
    if (n == 0)
        return QByteArray();
    // Data shorter than 8 bytes or beginning like packed data cannot be told
    // apart from packed data when stored plain: they are always packed.
    const bool mustPack = n < 8 || startsWithMagic(data);
    if (n % 4 != 0 && !mustPack) {
        if (g.master)
            errorBox(fmt("compress: Nicht Mod 4|size = %ld", n));
        errorBox(QStringLiteral("|Datei wird unkomprimiert||gespeichert"));
        return data;
    }
    const QByteArray packed = packWords(data, mustPack ? -1 : 2 * n - rf::kPackedHeadSize);
    if (packed.isNull()) {
        errorBox(QStringLiteral("|Datei wird unkomprimiert||gespeichert"));
        return data;
    }
    return packed;
}

bool packsInPieces(const QByteArray &data)
{
    const qint64 n = data.size();
    if (n < 8 || n % 4 != 0 || startsWithMagic(data))
        return false;
    // Every word but the escape value saves two bytes or more against the
    // two words a word can take: six of them keep the stream below the
    // limit compress() sets (twice the data less the head), so it packs.
    int others = 0;
    for (qint64 i = 0; i + 2 <= n && others < 6; i += 2)
        others += le::u16(data.constData() + i) != (kEsc ^ kM);
    return others >= 6;
}

std::optional<QByteArray> compressInPieces(const QByteArray &data, const std::function<bool(const char *, qint64)> &put)
{
    QByteArray head(rf::kPackedHeadSize, '\0');
    if (!put(head.constData(), head.size()))
        return std::nullopt;
    constexpr qint64 kPiece = 256 * 1024;
    const std::unique_ptr<char[]> piece(new char[size_t(kPiece)]);
    qint64 flushed = 0;
    const qint64 w = packStream(data.constData(), data.size(), -1, piece.get(), kPiece,
                                [&put, &flushed](const char *bytes, qint64 n) {
                                    flushed += n;
                                    return put(bytes, n);
                                });
    if (w < 0 || (w > flushed && !put(piece.get(), w - flushed)))
        return std::nullopt;
    putPackedHead(head.data(), w, wordSum(data.constData(), data.size()));
    return head;
}

bool ByteSource::shortRead()
{
    if (g.quietRead)
        shortReadUnreported_ = true;
    else
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be read")), displayPath(path_)));
    pos_ = size_;
    return false;
}

bool ByteSource::view(qint64 n, QByteArrayView *out)
{
    if (n < 0 || n > left())
        return shortRead();
    if (!bytes_) {
        // From a file the bytes go into the buffer of the last view.
        buffer_.resize(n);
        if (!readInto(buffer_.data(), n))
            return false;
        *out = QByteArrayView(buffer_.constData(), n);
        return true;
    }
    *out = QByteArrayView(bytes_->constData() + pos_, n);
    pos_ += n;
    return true;
}

bool ByteSource::readInto(char *dst, qint64 n)
{
    if (n < 0 || n > left())
        return shortRead();
    if (bytes_) {
        if (n > 0)
            std::memcpy(dst, bytes_->constData() + pos_, size_t(n));
    } else {
        for (qint64 done = 0; done < n;) {
            const qint64 got = file_->read(dst + done, n - done);
            if (got <= 0)
                return shortRead();
            done += got;
        }
    }
    pos_ += n;
    return true;
}

bool ByteSource::read(qint64 n, QByteArray *out)
{
    QByteArrayView bytes;
    if (!view(n, &bytes))
        return false;
    *out = bytes.toByteArray();
    return true;
}

bool ByteSource::skip(qint64 n)
{
    if (n < 0 || n > left())
        return shortRead();
    if (file_ && !file_->seek(pos_ + n))
        return shortRead();
    pos_ += n;
    return true;
}

bool ByteSource::rewind(qint64 position)
{
    if (position < 0 || position > size_ || (file_ && !file_->seek(position)))
        return shortRead();
    pos_ = position;
    return true;
}

qint64 maxExpandedSize(qint64 streamLength)
{
    // Every 4 bytes of stream give at most one run of kMaxRun words.
    return (streamLength / 4) * 2 * rf::kMaxRun + 2;
}

namespace {

// The head of a stored block as Expand and SkipPacked read it: packed (with
// the stream's length and, where written, its word sum) or plain.
struct BlockHead {
    char bytes[8];
    bool packed = false;
    bool withSum = false;
    qint64 streamLength = 0;
};

// Reads the head of a stored block of unk_size bytes (not 0) and checks
// it; false after the message. Whether the file holds the rest is for the
// caller.
bool readBlockHead(ByteSource &in, qint64 unk_size, BlockHead *h)
{
    if (unk_size < 0) {
        checksumError(in.path());
        return false;
    }
    // Blocks shorter than 8 bytes are always stored packed.
    QByteArrayView head;
    if (!in.view(8, &head))
        return false;
    std::memcpy(h->bytes, head.data(), sizeof h->bytes); // a file's view ends at the next read
    const quint32 magic = le::u32(h->bytes);
    h->packed = magic == rf::kMagicPacked || magic == rf::kMagicPackedNoSum;
    if (!h->packed) {
        if (unk_size < 8) {
            checksumError(in.path());
            return false;
        }
        return true;
    }
    h->withSum = magic == rf::kMagicPacked;
    h->streamLength = qint32(le::u32(h->bytes + 4));
    if (h->streamLength < 0 || h->streamLength % 2 != 0) {
        checksumError(in.path());
        return false;
    }
    return true;
}

} // namespace

bool SkipPacked(ByteSource &in, qint64 unk_size)
{
    if (unk_size == 0)
        return true;
    BlockHead h;
    if (!readBlockHead(in, unk_size, &h))
        return false;
    return in.skip(h.packed ? h.streamLength + (h.withSum ? 4 : 0) : unk_size - 8);
}

namespace {

// A buffer of `size` uninitialised bytes, made of `spare` where it is of
// its own: its pages are present already, and a large block shrinks in
// place (what a larger spare holds beyond `size` is given back).
QByteArray roomOf(QByteArray &&spare, qint64 size)
{
    QByteArray room = std::move(spare);
    if (room.isNull() || !room.isDetached())
        room = QByteArray();
    room.reserve(size);  // exactly: no rounding up of a large block
    room.resize(size);
    if (room.capacity() > size)
        room.squeeze();
    return room;
}

} // namespace

bool Expand(ByteSource &in, qint64 unk_size, QByteArray *out, qint64 room)
{
    QByteArray spare = std::move(*out);
    out->clear();
    if (unk_size == 0)
        return true;
    BlockHead h;
    if (!readBlockHead(in, unk_size, &h))
        return false;
    const qint64 size = qMax(unk_size, room);
    if (!h.packed) {
        if (unk_size - 8 > in.left())
            return in.skip(unk_size - 8); // the short read, said as such
        QByteArray plain = roomOf(std::move(spare), size);
        platform::adviseBlock(plain.data(), size_t(size), true); // written whole below
        std::memcpy(plain.data(), h.bytes, sizeof h.bytes);
        if (!in.readInto(plain.data() + 8, unk_size - 8))
            return false;
        std::memset(plain.data() + unk_size, 0, size_t(size - unk_size));
        *out = std::move(plain);
        return true;
    }
    if (unk_size % 4 != 0 && g.master)
        errorBox(fmt("Ungewöhnlicher Datenblock|Ein gepackter Datenblock ist %ld Bytes lang, kein Vielfaches von 4. "
                     "Er wird trotzdem gelesen.",
                     unk_size));
    const qint64 L = h.streamLength;
    const bool withSum = h.withSum;
    const qint64 sumBytes = withSum ? 4 : 0;
    if (L + sumBytes > in.left())
        return in.skip(L + sumBytes);
    quint32 expectedSum = 0;
    if (withSum) {
        QByteArrayView sum;
        if (!in.view(4, &sum))
            return false;
        expectedSum = le::u32(sum.data());
    }
    if (unk_size > maxExpandedSize(L)) {
        checksumError(in.path());
        return false;
    }

    // A block that claims far more than its stream holds is counted first,
    // so that nothing is allocated for a stream that does not fit; the
    // others are expanded in one pass, which finds a stream that gives too
    // many or too few words just as well.
    if (unk_size > kExpandUncounted * L) {
        const qint64 start = in.position();
        StreamWalk counting;
        qint64 produced = 0;
        if (!forStreamPieces(in, L, [&](const char *piece, qint64 words) {
                produced += counting.count(piece, words);
                return true;
            }))
            return false;
        if (counting.escapeOpen || produced != unk_size / 2 || 2 * produced != unk_size) {
            checksumError(in.path());
            return false;
        }
        if (!in.rewind(start))
            return false;
    }
    const qint64 produced = unk_size / 2;
    QByteArray plain = roomOf(std::move(spare), size);
    platform::adviseBlock(plain.data(), size_t(size), true); // written whole below
    char *dst = plain.data();
    // Each piece's words are summed while they are still in the cache.
    StreamWalk expanding;
    qint64 o = 0;
    qint64 summed = 0;
    quint32 sum = 0;
    bool overrun = false;
    const bool expanded = forStreamPieces(in, L, [&](const char *piece, qint64 words) {
        if (!expanding.expand(piece, words, dst, produced, o)) {
            overrun = true;
            return false;
        }
        const qint64 upTo = (2 * o) & ~qint64(3);
        sum += wordSum(dst + summed, upTo - summed);
        summed = upTo;
        return true;
    });
    if (!expanded && !overrun)
        return false; // a short read, already said
    if (overrun || expanding.escapeOpen || o != produced || 2 * o != unk_size || (withSum && sum != expectedSum)) {
        checksumError(in.path());
        return false;
    }
    std::memset(dst + unk_size, 0, size_t(size - unk_size));
    *out = std::move(plain);
    return true;
}

} // namespace orv
