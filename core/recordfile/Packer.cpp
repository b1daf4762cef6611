#include "core/recordfile/Packer.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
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
constexpr quint16 kE = rf::kPackEscape;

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

bool anyZeroLane(Lanes v) { return ((v - 0x0001000100010001ULL) & ~v & 0x8000800080008000ULL) != 0; }

const Lanes kMaskLanes = lanesOf(kM);
const Lanes kEscapeLanes = lanesOf(kE);
const Lanes kEscapedLanes = lanesOf(kE ^ kM);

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
            emit(kE);
            emit(quint16(run) ^ kM);
            i += run;
            continue;
        }
        if (word == 0) {
            emit(kM);
        } else if (word == (kE ^ kM)) {
            emit(kE);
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

void checksumError(const QString &path) { errorBox(fmt("\"%@\"||Checksum error", displayPath(path))); }

// The words a stream of `words` words produces; -1 when it ends inside an escape.
qint64 expandedWords(const char *stream, qint64 words)
{
    qint64 produced = 0;
    for (qint64 i = 0; i < words;) {
        if (i + 4 <= words && !anyZeroLane(loadLanes(stream + 2 * i) ^ kEscapeLanes)) {
            produced += 4;
            i += 4;
            continue;
        }
        if (le::u16(stream + 2 * i) == kE) {
            if (i + 1 >= words)
                return -1;
            const quint16 k = le::u16(stream + 2 * (i + 1));
            produced += k == kM ? 1 : quint16(k ^ kM);
            i += 2;
        } else {
            ++produced;
            ++i;
        }
    }
    return produced;
}

// Writes what the stream produces; dst holds exactly that (counted before).
void expandWords(const char *stream, qint64 words, char *dst)
{
    qint64 o = 0;
    for (qint64 i = 0; i < words;) {
        if (i + 4 <= words) {
            const Lanes v = loadLanes(stream + 2 * i);
            if (!anyZeroLane(v ^ kEscapeLanes)) {
                storeLanes(dst + 2 * o, v ^ kMaskLanes);
                o += 4;
                i += 4;
                continue;
            }
        }
        const quint16 w = le::u16(stream + 2 * i);
        if (w == kE) {
            const quint16 k = le::u16(stream + 2 * (i + 1));
            if (k == kM) {
                le::put16(dst + 2 * o++, kE ^ kM);
            } else {
                const qint64 run = quint16(k ^ kM);
                std::memset(dst + 2 * o, 0, std::size_t(2 * run));
                o += run;
            }
            i += 2;
        } else {
            le::put16(dst + 2 * o++, w ^ kM);
            ++i;
        }
    }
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
        others += le::u16(data.constData() + i) != (kE ^ kM);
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

bool ByteSource::view(qint64 n, QByteArrayView *out)
{
    if (n < 0 || n > left()) {
        if (g.quietRead)
            shortReadUnreported_ = true;
        else
            errorBox(fmt("\"%@\"||can't be read", displayPath(path_)));
        pos_ = bytes_.size();
        return false;
    }
    *out = QByteArrayView(bytes_.constData() + pos_, n);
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
    QByteArrayView ignored;
    return view(n, &ignored);
}

qint64 maxExpandedSize(qint64 streamLength)
{
    // Every 4 bytes of stream give at most one run of kMaxRun words.
    return (streamLength / 4) * 2 * rf::kMaxRun + 2;
}

bool Expand(ByteSource &in, qint64 unk_size, QByteArray *out)
{
    out->clear();
    if (unk_size == 0)
        return true;
    if (unk_size < 0) {
        checksumError(in.path());
        return false;
    }
    QByteArrayView head;
    // Blocks shorter than 8 bytes are always stored packed.
    if (!in.view(8, &head))
        return false;
    const quint32 magic = le::u32(head.data());
    if (magic != rf::kMagicPacked && magic != rf::kMagicPackedNoSum) {
        if (unk_size < 8) {
            checksumError(in.path());
            return false;
        }
        QByteArrayView rest;
        if (!in.view(unk_size - head.size(), &rest))
            return false;
        // The two views are one stretch of the file.
        *out = QByteArrayView(head.data(), unk_size).toByteArray();
        return true;
    }
    if (unk_size % 4 != 0 && g.master)
        errorBox(fmt("Expand: Nicht Mod 4|unk_size = %ld", unk_size));
    const qint64 L = qint32(le::u32(head.data() + 4));
    const bool withSum = magic == rf::kMagicPacked;
    if (L < 0 || L % 2 != 0) {
        checksumError(in.path());
        return false;
    }
    QByteArrayView buf;
    if (!in.view(L + (withSum ? 4 : 0), &buf))
        return false;
    if (unk_size > maxExpandedSize(L)) {
        checksumError(in.path());
        return false;
    }
    const char *stream = buf.data() + (withSum ? 4 : 0);
    const qint64 words = L / 2;

    // What the stream produces is counted first, so that nothing is
    // allocated for a stream that does not fit.
    const qint64 produced = expandedWords(stream, words);
    if (produced < 0 || produced != unk_size / 2 || 2 * produced != unk_size) {
        checksumError(in.path());
        return false;
    }
    QByteArray plain(unk_size, Qt::Uninitialized);
    expandWords(stream, words, plain.data());
    if (withSum && wordSum(plain.constData(), unk_size) != le::u32(buf.data())) {
        checksumError(in.path());
        return false;
    }
    *out = std::move(plain);
    return true;
}

} // namespace orv
