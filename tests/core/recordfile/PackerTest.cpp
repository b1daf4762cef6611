#include "core/recordfile/Packer.h"
#include "core/Globals.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "tests/support/TestPrompter.h"

#include <QBuffer>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace orv;
namespace rf = orv::recordformat;

namespace {

QByteArray words(std::initializer_list<quint16> ws)
{
    QByteArray b;
    for (quint16 w : ws) {
        char x[2];
        le::put16(x, w);
        b.append(x, 2);
    }
    return b;
}

QByteArray streamOf(const QByteArray &packed)
{
    EXPECT_EQ(le::u32(packed.constData()), rf::kMagicPacked);
    const qint64 L = qint32(le::u32(packed.constData() + 4));
    EXPECT_EQ(packed.size(), 12 + L);
    return packed.mid(12);
}

QByteArray expand(const QByteArray &packed, qint64 size, bool *ok = nullptr)
{
    ByteSource in(packed, QStringLiteral("/tmp/x"));
    QByteArray out;
    const bool done = Expand(in, size, &out);
    if (ok)
        *ok = done;
    return out;
}

constexpr quint16 M = rf::kPackMask;
constexpr quint16 E = rf::kPackEscape;

// The packed form word by word, in the plainest way: the files written
// so far hold these bytes, so the packer must give exactly them. Nothing
// when the stream would pass the limit (checked before every word).
std::optional<QByteArray> plainPack(const QByteArray &data, qint64 limit)
{
    const qint64 n = data.size() / 2;
    const auto word = [&](qint64 i) { return le::u16(data.constData() + 2 * i); };
    QByteArray stream;
    for (qint64 i = 0; i < n;) {
        if (limit >= 0 && stream.size() + 4 > limit)
            return std::nullopt;
        if (word(i) == 0 && i + 2 < n && word(i + 1) == 0 && word(i + 2) == 0) {
            qint64 run = 0;
            while (i + run < n && run < rf::kMaxRun && word(i + run) == 0)
                ++run;
            stream += words({E, quint16(run ^ M)});
            i += run;
            continue;
        }
        if (word(i) == 0)
            stream += words({M});
        else if (word(i) == (E ^ M))
            stream += words({E, M});
        else
            stream += words({quint16(word(i) ^ M)});
        ++i;
    }
    quint32 sum = 0;
    for (qint64 i = 0; i + 4 <= data.size(); i += 4)
        sum += le::u32(data.constData() + i);
    QByteArray head(12, '\0');
    le::put32(head.data(), rf::kMagicPacked);
    le::put32(head.data() + 4, quint32(stream.size()));
    le::put32(head.data() + 8, sum);
    return head + stream;
}

// Data of `count` words drawn from the kinds the packer tells apart: zero
// words alone, in pairs and in runs (some longer than a run can count),
// escape-like words and plain ones.
QByteArray mixedWords(quint32 seed, qint64 count)
{
    QByteArray b;
    quint32 x = seed;
    const auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    while (b.size() / 2 < count) {
        const quint32 r = next();
        switch (r % 8) {
        case 0: b += QByteArray(2 * qint64(1 + (r >> 8) % 3), '\0'); break;
        case 1: b += QByteArray(2 * qint64((r >> 8) % 40), '\0'); break;
        case 2: b += words({quint16(E ^ M)}); break;
        case 3: b += words({E, M}); break;
        case 4:
            if (r % 97 == 0)
                b += QByteArray(2 * (rf::kMaxRun + qint64((r >> 8) % 5)), '\0');
            break;
        default: b += words({quint16(next() | 1), quint16(next()), quint16(next() | 0x100)}); break;
        }
    }
    return b.left(2 * count);
}

} // namespace

TEST(Packer, WordStreams)
{
    struct Case {
        const char *name;
        QByteArray plain;
        QByteArray stream;
    };
    const quint16 em = E ^ M;
    // Short patterns are followed by 32 zero words, so that their packed
    // form fits into twice their size.
    const QByteArray zeros(64, '\0');
    const QByteArray run = words({E, quint16(32 ^ M)});
    const Case cases[] = {
        {"96 zero bytes", QByteArray(96, '\0'), words({E, quint16(48 ^ M)})},
        {"two zero words", words({0, 0, 7, 9}) + zeros, words({M, M, quint16(7 ^ M), quint16(9 ^ M)}) + run},
        {"three zero words", words({0, 0, 0, 7}) + zeros, words({E, quint16(3 ^ M), quint16(7 ^ M)}) + run},
        {"E xor M", words({em, 1}) + zeros, words({E, M, quint16(1 ^ M)}) + run},
        {"70000 zero words", QByteArray(140000, '\0'), words({E, quint16(65535 ^ M), E, quint16(4465 ^ M)})},
    };
    for (const Case &c : cases) {
        const QByteArray packed = compress(c.plain);
        EXPECT_EQ(streamOf(packed), c.stream) << c.name;
        EXPECT_EQ(expand(packed, c.plain.size()), c.plain) << c.name;
    }
}

TEST(Packer, IncompressibleDataIsStoredPlainAndReadBack)
{
    QByteArray plain;
    for (int i = 0; i < 64; ++i)
        plain += words({quint16(E ^ M)});
    test::TestPrompter p;
    p.expect(QStringLiteral("Datei wird unkomprimiert"), QStringLiteral("OK"));
    const QByteArray stored = compress(plain);
    EXPECT_EQ(stored, plain);
    EXPECT_EQ(expand(stored, plain.size()), plain);
}

TEST(Packer, DataThatLookLikePackedDataAreAlwaysPacked)
{
    QByteArray plain(8, '\0');
    le::put32(plain.data(), rf::kMagicPacked);
    plain += QByteArray(4, '\x11');
    EXPECT_EQ(expand(compress(plain), plain.size()), plain);
    const QByteArray small = words({1, 2});
    EXPECT_EQ(expand(compress(small), small.size()), small);
}

TEST(Packer, DamagedStreamsAreRefused)
{
    const QByteArray plain = words({1, 2, 3, 4, 0, 0, 0, 5});
    const QByteArray packed = compress(plain);
    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 size;
        const char *message;
    };
    QByteArray wrongSum = packed;
    wrongSum[8] = char(wrongSum[8] ^ 1);
    QByteArray negative = packed;
    le::put32(negative.data() + 4, 0xFFFFFFF0);
    QByteArray huge = packed;
    le::put32(huge.data() + 4, 0x7FFFFFF0);
    QByteArray danglingEscape = packed.left(12) + words({E});
    le::put32(danglingEscape.data() + 4, 2);
    // Far more words than stream: counted before any room is made.
    const QByteArray zeros(4000, '\0');
    const QByteArray packedZeros = compress(zeros);
    const Case cases[] = {
        {"word sum", wrongSum, plain.size(), "die Prüfsumme stimmt nicht"},
        {"negative length", negative, plain.size(), "die Prüfsumme stimmt nicht"},
        {"length beyond the file", huge, plain.size(), "kann nicht gelesen werden"},
        {"wrong size", packed, plain.size() + 4, "die Prüfsumme stimmt nicht"},
        {"size too small", packed, plain.size() - 4, "die Prüfsumme stimmt nicht"},
        {"long run, wrong size", packedZeros, zeros.size() + 4, "die Prüfsumme stimmt nicht"},
        {"long run, size too small", packedZeros, zeros.size() - 4, "die Prüfsumme stimmt nicht"},
        {"claimed size beyond any expansion", packed, qint64(1) << 40, "die Prüfsumme stimmt nicht"},
        {"escape without count", danglingEscape, plain.size(), "die Prüfsumme stimmt nicht"},
        {"short plain block", QByteArray(10, '\x01'), 16, "kann nicht gelesen werden"},
    };
    for (const Case &c : cases) {
        test::TestPrompter p;
        p.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        bool ok = true;
        expand(c.bytes, c.size, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

TEST(Packer, QuietReadSilencesOnlyTheShortRead)
{
    g.quietRead = true;
    bool ok = true;
    expand(QByteArray(10, '\x01'), 16, &ok);
    EXPECT_FALSE(ok);
    g.quietRead = false;
}

TEST(Packer, PacksAsTheWordByWordFormAndReadsBack)
{
    // Lengths around the packer's steps of four words, and longer mixes.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        const qint64 count = seed <= 20 ? 4 + 2 * qint64(seed) : 2 * qint64(seed) * qint64(seed) * 37;
        const QByteArray plain = mixedWords(seed, count);
        const std::optional<QByteArray> expected = plainPack(plain, 2 * plain.size() - 12);
        test::TestPrompter p;
        if (!expected)
            p.expect(QStringLiteral("Datei wird unkomprimiert"), QStringLiteral("OK"));
        const QByteArray packed = compress(plain);
        EXPECT_EQ(packed, expected ? *expected : plain) << "seed " << seed;
        EXPECT_EQ(expand(packed, plain.size()), plain) << "seed " << seed;
    }
}

TEST(Packer, KeepsTheLimitOfTheWordByWordForm)
{
    // Escape-like words double in size: with a few plain words among them
    // the packed form just fits into twice the data, or just does not. How
    // many plain words lead and trail decides where the limit is reached.
    for (int leading = 0; leading <= 3; ++leading)
        for (int trailing = 0; trailing <= 12; ++trailing) {
            QByteArray data;
            for (int i = 0; i < 64; ++i) {
                const bool plainWord = i < leading || i >= 64 - trailing;
                data += words({plainWord ? quint16(0x1234 + i) : quint16(E ^ M)});
            }
            const std::optional<QByteArray> expected = plainPack(data, 2 * data.size() - 12);
            test::TestPrompter p;
            if (!expected)
                p.expect(QStringLiteral("Datei wird unkomprimiert"), QStringLiteral("OK"));
            EXPECT_EQ(compress(data), expected ? *expected : data)
                << leading << " leading, " << trailing << " trailing";
        }
}

// A large block goes to the file in pieces: put together, with the head
// given at the end, they are the block compress() makes. Data it would not
// pack, or that might not fit below its limit, are left to compress().
TEST(Packer, PackedInPiecesAsCompressPacksTheWhole)
{
    const auto inPieces = [](const QByteArray &data) {
        QByteArray out;
        qint64 largest = 0;
        const std::optional<QByteArray> head = compressInPieces(data, [&](const char *bytes, qint64 n) {
            out.append(bytes, n);
            largest = std::max(largest, n);
            return true;
        });
        EXPECT_TRUE(head);
        EXPECT_LE(largest, 256 * 1024);
        return head ? *head + out.mid(head->size()) : QByteArray();
    };
    // Mixes longer than a piece, with runs and escapes across the pieces' edges.
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const QByteArray plain = mixedWords(seed, 2 * (100000 + 70001 * qint64(seed)));
        ASSERT_TRUE(packsInPieces(plain)) << seed;
        EXPECT_EQ(inPieces(plain), compress(plain)) << "seed " << seed;
    }
    QByteArray zeros(3 * 256 * 1024 + 4, '\0'); // one run after another
    EXPECT_EQ(inPieces(zeros), compress(zeros));

    QByteArray escapes;
    for (int i = 0; i < 64; ++i)
        escapes += words({i < 5 ? quint16(0x1234 + i) : quint16(E ^ M)});
    QByteArray fits = escapes;
    fits += words({7, 0});
    const std::vector<std::pair<const char *, QByteArray>> leftToCompress = {
        {"too short", words({1, 2})},
        {"not a multiple of 4", words({1, 2, 3})},
        {"begins like packed data", plainPack(words({1, 2, 3, 4}), -1).value()},
        {"six plain words missing", escapes},
    };
    for (const auto &[name, data] : leftToCompress)
        EXPECT_FALSE(packsInPieces(data)) << name;
    ASSERT_TRUE(packsInPieces(fits));
    EXPECT_EQ(inPieces(fits), compress(fits));
}

TEST(Packer, ReadsFromAFileInPiecesAndFillsTheRoom)
{
    // Escape pairs behind one plain word start at odd words, so every
    // piece the file is read in ends inside a pair; a long zero run and a
    // mix follow. The same stream comes from memory and from a file.
    QByteArray plain = words({0x1234});
    for (int i = 0; i < 200000; ++i)
        plain += words({quint16(E ^ M)});
    plain += QByteArray(2 * 3 * rf::kMaxRun, '\0') + mixedWords(7, 150000);
    const QByteArray packed = compress(plain);
    ASSERT_GT(packed.size(), 600000); // several pieces
    const qint64 room = plain.size() + 96;
    for (bool fromFile : {false, true}) {
        QBuffer file(const_cast<QByteArray *>(&packed));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ByteSource in =
            fromFile ? ByteSource(file, QStringLiteral("/tmp/x")) : ByteSource(packed, QStringLiteral("/tmp/x"));
        QByteArray out;
        ASSERT_TRUE(Expand(in, plain.size(), &out, room)) << fromFile;
        EXPECT_TRUE(in.atEnd());
        ASSERT_EQ(out.size(), room);
        EXPECT_EQ(out.left(plain.size()), plain) << fromFile;
        EXPECT_EQ(out.mid(plain.size()), QByteArray(96, '\0'));
    }
    // A file that ends inside the stream is a short read, said once.
    const QByteArray cut = packed.left(packed.size() - 5);
    QBuffer file(const_cast<QByteArray *>(&cut));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ByteSource in(file, QStringLiteral("/tmp/x"));
    test::TestPrompter p;
    p.expect(QStringLiteral("kann nicht gelesen werden"), QStringLiteral("OK"));
    QByteArray out;
    EXPECT_FALSE(Expand(in, plain.size(), &out));
}
