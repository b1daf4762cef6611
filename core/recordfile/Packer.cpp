#include "core/recordfile/Packer.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <optional>

namespace orv {

namespace rf = recordformat;

namespace {

constexpr quint16 kM = rf::kPackMask;
constexpr quint16 kE = rf::kPackEscape;

quint32 wordSum(const char *p, qint64 n)
{
    quint32 sum = 0;
    for (qint64 i = 0; i + 4 <= n; i += 4)
        sum += le::u32(p + i);
    return sum;
}

// The word stream of the data, or nothing when it would pass `limit` bytes
// (limit < 0: no limit).
std::optional<QByteArray> packWords(const QByteArray &data, qint64 limit)
{
    const char *p = data.constData();
    const qint64 words = data.size() / 2;
    QByteArray out;
    out.reserve(limit > 0 ? limit : data.size() + 16);
    auto emit = [&out](quint16 w) {
        char b[2];
        le::put16(b, w);
        out.append(b, 2);
    };
    for (qint64 i = 0; i < words;) {
        if (limit >= 0 && out.size() + 4 > limit)
            return std::nullopt;
        const quint16 w = le::u16(p + 2 * i);
        if (w == 0 && i + 2 < words && le::u16(p + 2 * i + 2) == 0 && le::u16(p + 2 * i + 4) == 0) {
            qint64 run = 0;
            while (i + run < words && run < rf::kMaxRun && le::u16(p + 2 * (i + run)) == 0)
                ++run;
            emit(kE);
            emit(quint16(run) ^ kM);
            i += run;
            continue;
        }
        if (w == 0) {
            emit(kM);
        } else if (w == (kE ^ kM)) {
            emit(kE);
            emit(kM);
        } else {
            emit(w ^ kM);
        }
        ++i;
    }
    return out;
}

QByteArray packedBlock(const QByteArray &data, const QByteArray &stream)
{
    QByteArray out(rf::kPackedHeadSize, '\0');
    le::put32(out.data(), rf::kMagicPacked);
    le::put32(out.data() + 4, quint32(stream.size()));
    le::put32(out.data() + 8, wordSum(data.constData(), data.size()));
    return out + stream;
}

bool startsWithMagic(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    const quint32 m = le::u32(data.constData());
    return m == rf::kMagicPacked || m == rf::kMagicPackedNoSum;
}

void checksumError(const QString &path) { errorBox(fmt("\"%@\"||Checksum error", displayPath(path))); }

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
    const std::optional<QByteArray> stream = packWords(data, mustPack ? -1 : 2 * n - rf::kPackedHeadSize);
    if (!stream) {
        errorBox(QStringLiteral("|Datei wird unkomprimiert||gespeichert"));
        return data;
    }
    return packedBlock(data, *stream);
}

bool ByteSource::read(qint64 n, QByteArray *out)
{
    if (n < 0 || n > left()) {
        if (g.quietRead)
            shortReadUnreported_ = true;
        else
            errorBox(fmt("\"%@\"||can't be read", displayPath(path_)));
        pos_ = bytes_.size();
        return false;
    }
    *out = bytes_.mid(pos_, n);
    pos_ += n;
    return true;
}

bool ByteSource::skip(qint64 n)
{
    QByteArray ignored;
    if (n < 0 || n > left())
        return read(n, &ignored);
    pos_ += n;
    return true;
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
    QByteArray head;
    // Blocks shorter than 8 bytes are always stored packed.
    if (!in.read(8, &head))
        return false;
    const quint32 magic = le::u32(head.constData());
    if (magic != rf::kMagicPacked && magic != rf::kMagicPackedNoSum) {
        if (unk_size < 8) {
            checksumError(in.path());
            return false;
        }
        QByteArray rest;
        if (!in.read(unk_size - head.size(), &rest))
            return false;
        *out = head + rest;
        return true;
    }
    if (unk_size % 4 != 0 && g.master)
        errorBox(fmt("Expand: Nicht Mod 4|unk_size = %ld", unk_size));
    const qint64 L = qint32(le::u32(head.constData() + 4));
    const bool withSum = magic == rf::kMagicPacked;
    if (L < 0 || L % 2 != 0) {
        checksumError(in.path());
        return false;
    }
    QByteArray buf;
    if (!in.read(L + (withSum ? 4 : 0), &buf))
        return false;
    if (unk_size > maxExpandedSize(L)) {
        checksumError(in.path());
        return false;
    }
    const char *stream = buf.constData() + (withSum ? 4 : 0);
    const qint64 words = L / 2;
    const qint64 maxWords = unk_size / 2;

    // First pass: count what the stream produces, so that nothing is
    // allocated for a stream that does not fit.
    qint64 produced = 0;
    for (qint64 i = 0; i < words; ++i) {
        const quint16 w = le::u16(stream + 2 * i);
        if (w == kE) {
            if (++i >= words) {
                checksumError(in.path());
                return false;
            }
            const quint16 k = le::u16(stream + 2 * i);
            produced += k == kM ? 1 : quint16(k ^ kM);
        } else {
            ++produced;
        }
    }
    if (produced != maxWords || 2 * produced != unk_size) {
        checksumError(in.path());
        return false;
    }
    out->fill('\0', unk_size);
    char *dst = out->data();
    qint64 o = 0;
    for (qint64 i = 0; i < words; ++i) {
        const quint16 w = le::u16(stream + 2 * i);
        if (w == kE) {
            const quint16 k = le::u16(stream + 2 * ++i);
            if (k == kM)
                le::put16(dst + 2 * o++, kE ^ kM);
            else
                o += quint16(k ^ kM); // zeros: the buffer is zero-filled
        } else {
            le::put16(dst + 2 * o++, w ^ kM);
        }
    }
    if (withSum && wordSum(out->constData(), unk_size) != le::u32(buf.constData())) {
        out->clear();
        checksumError(in.path());
        return false;
    }
    return true;
}

} // namespace orv
