/*
 * Saves and loads record files in a temporary directory and checks the bytes, the stores and the
 * messages that come of it. A Store owns the bytes its descriptor points at, Buchungen bundles
 * five of them, and the fixture passes them with a dictionary block to the save and load
 * functions. Most failure tests follow one path: make a good file, damage a copy, load it into
 * stores that already hold something, then check for -1, the expected message and unchanged
 * contents. Program versions, the prompter, the quiet read flag and the dictionary block's buffer
 * are shared state, so the order of calls matters where a test reads or sets them.
 */
#include "core/recordfile/RecordFile.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/ScriptPrompter.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesCbcBatch.h"
#include "core/crypto/Md5.h"
#include "core/record/Accessors.h"
#include "core/recordfile/BlockHeader.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orv;
namespace rf = orv::recordformat;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so a test that compares
// two results should first make sure that one of them isn't empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper when the open fails; the calling test goes on. The bytes are
// flushed when f is destroyed at the end, so the file is complete for whoever reads it next.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One store of fixed records with its bytes.
struct Store {
    // The descriptor points at this member, so the array may be resized or swapped, but the Store
    // itself has to stay where it is while d is in use.
    QByteArray bytes;
    StoreDesc d;

    Store(qint64 size, quint32 type, quint32 version, qint64 growth, quint16 slot)
    {
        d.records = &bytes;
        d.struct_size = size;
        d.type = type;
        d.version = version;
        d.growth = growth;
        d.slot = slot;
    }
    // A copy's descriptor would still point at the bytes of the first Store, so copying is ruled
    // out.
    Store(const Store &) = delete;

    // Replaces the contents with n records, as count is set to n and not raised by it. The words
    // are written in steps of four bytes, so the record size must be a multiple of 4. growStore
    // must come first, as it provides the room the loop writes into.
    void fill(qint64 n, int seed)
    {
        ASSERT_EQ(growStore(&d, n), 0);
        // The comparison multiplies i / 7 by 1 at each third word and by 0 at the others. With
        // seed 1 the words at offsets 0, 4 and 8 hold 1000003, the one at 12 holds 1000003 + 12 /
        // 7 = 1000004.
        for (qint64 i = 0; i < n * d.struct_size; i += 4)
            le::put32(bytes.data() + i, quint32(seed * 1000003 + i / 7 * ((i / 4) % 3 == 0))); // zeros and values
        d.count = n;
    }
    // The array also holds spare records up to the capacity; cutting at count lets stores with
    // different spare room be compared.
    QByteArray used() const { return bytes.left(d.count * d.struct_size); }
};

// The five stores of the bookings file.
struct Buchungen {
    // The arguments are record size, type, version, growth and slot. This first store alone
    // carries a type and a version, which is why tests that need another file version change it
    // here.
    Store buch{96, rf::kTagBuchungen, 0x0F050000, 100, 0};
    Store regel{96, 0, 0, 100, 3};
    Store konten{96, 0, 0, 10, 5};
    Store gruppen{256, 0, 0, 10, 6};
    Store afa{512, 0, 0, 20, 7};

    void fill()
    {
        buch.fill(5, 1);
        regel.fill(2, 2);
        konten.fill(7, 3);
        gruppen.fill(1, 4);
        afa.fill(3, 5);
        // A negative key, a set descending flag and a key on a second store are values the round
        // trip can tell from the defaults of a fresh store.
        buch.d.sortKey = -3;
        buch.d.sortDescending = true;
        konten.d.sortKey = 4;
    }
};

Dict rootDict()
{
    Dict root = Dict::make();
    setDicStr(root, QStringLiteral("Name"), QStringLiteral("Bücher"));
    // dicArray hands out the array that lives in root, so the entries appended below arrive in the
    // dictionary although a is never put back.
    Array a = dicArray(root, QStringLiteral("PexoArray"));
    for (int i = 0; i < 3; ++i) {
        Dict e = Dict::make();
        setDicLong(e, QStringLiteral("Link"), i + 1);
        a.append(Value(e));
    }
    return root;
}

class RecordFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.path() + u'/' + QString::fromUtf8(name); }

    // These globals outlive a single test, so they are set again before each one and no test
    // depends on what ran earlier.
    void SetUp() override
    {
        g.progVersion = kProgVersion;
        g.dataVersion = kDataVersion;
        g.keyedArchiver = true;
    }

    // archiveDictBlock runs as an argument, so the dictionary is archived before saveRecordFile
    // starts. Its bytes stay readable through dictBlockBytes afterwards.
    int saveBuchungen(const QString &p, Buchungen &b, const Dict &root, bool keepOld = false)
    {
        return saveRecordFile(p, &b.buch.d, b.buch.d.count, &b.regel.d, b.regel.d.count, &b.konten.d, &b.gruppen.d,
                              &b.afa.d, archiveDictBlock(root), keepOld);
    }

    // Loads into b and, on success, decodes the dictionary into root. Archiving a null Dict yields
    // the shared dictionary descriptor as a target for the load, so whatever dictBlockBytes held
    // before is gone after this call.
    int loadBuchungen(const QString &p, Buchungen &b, Dict *root, qint64 *version = nullptr)
    {
        bool keyed = false;
        qint64 v = 0;
        StoreDesc *dict = archiveDictBlock(Dict());
        const int r = loadRecordFile(p, &b.buch.d, &b.regel.d, &b.konten.d, &b.gruppen.d, &b.afa.d, dict, &v, &keyed);
        if (version)
            *version = v;
        // After a failed load root keeps what it had. On success the buffer is cut to the loaded
        // count before decoding, and a count of 0, as from a file without a dictionary, gives a
        // null Dict.
        if (r == 0 && root) {
            const QByteArray bytes = dictBlockBytes().left(dict->count);
            *root = bytes.isEmpty() ? Dict() : unarchive(bytes, keyed).value_or(Value()).toDict();
        }
        return r;
    }

    // A saved bookings file and where each of its blocks ends.
    QByteArray buchungenBytes(quint32 version, QList<qint64> *blockEnds)
    {
        Buchungen b;
        b.fill();
        // Set after fill and before the save, so the file is written as the given version while
        // its contents stay the same for all versions.
        b.buch.d.version = version;
        const QString p = path("B");
        // EXPECT and not ASSERT, because ASSERT returns without a value and doesn't compile in a
        // function that returns one.
        EXPECT_EQ(saveBuchungen(p, b, rootDict()), 0);
        // The blocks are written a second time into a buffer that starts with 64 bytes in place of
        // the file header, so its size after each block is that block's end offset in the real
        // file. blockEnds[3] is then the end of gruppen, and blockEnds[4] the end of afa, where
        // the dictionary block begins.
        QByteArray sizes(64, '\0');
        for (StoreDesc *w : {&b.buch.d, &b.regel.d, &b.konten.d, &b.gruppen.d, &b.afa.d}) {
            save_block(sizes, w, w->count);
            blockEnds->append(sizes.size());
        }
        return readAll(p);
    }
};

} // namespace

TEST_F(RecordFile, BookingsFileRoundTrips)
{
    Buchungen b;
    b.fill();
    const QString p = path("Buchungen");
    ASSERT_EQ(saveBuchungen(p, b, rootDict()), 0);
    const QByteArray raw = readAll(p);
    EXPECT_EQ(raw.left(4), QByteArray("BleQ"));
    EXPECT_EQ(raw.at(52), 1);

    Buchungen r;
    Dict root;
    qint64 version = 0;
    ASSERT_EQ(loadBuchungen(p, r, &root, &version), 0);
    EXPECT_EQ(version, 0x0F050000);
    for (auto [a, c] : {std::pair{&b.buch, &r.buch},
                        {&b.regel, &r.regel},
                        {&b.konten, &r.konten},
                        {&b.gruppen, &r.gruppen},
                        {&b.afa, &r.afa}}) {
        EXPECT_EQ(c->d.count, a->d.count) << a->d.slot;
        EXPECT_EQ(c->used(), a->used()) << a->d.slot;
        // A loaded store has room for at least one more record, even when it is exactly as full as
        // the saved one.
        EXPECT_GE(c->d.capacity, c->d.count + 1);
    }
    EXPECT_EQ(r.buch.d.sortKey, -3);
    EXPECT_TRUE(r.buch.d.sortDescending);
    EXPECT_EQ(r.konten.d.sortKey, 4);
    EXPECT_EQ(dicString(root, QStringLiteral("Name")), QStringLiteral("Bücher"));
    EXPECT_NE(dicLong(root, QStringLiteral("FileId")), 0);
    EXPECT_EQ(dicArray(root, QStringLiteral("PexoArray")).count(), 3);
}

TEST_F(RecordFile, LargeBlocksAreReadPieceByPieceAndChecked)
{
    // Blocks of several hundred kilobytes are read, expanded and
    // deciphered in pieces straight into the stores; the dictionary is
    // decoded before the records are expanded.
    Buchungen b;
    b.fill();
    // 6000 records of 96 bytes make 576000 bytes, far more than the five records fill gave this
    // store before.
    b.buch.fill(6000, 11);
    Dict root = rootDict();
    Array many = dicArray(root, QStringLiteral("BuchArray"));
    for (int i = 0; i < 20000; ++i) {
        Dict e = Dict::make();
        setDicStr(e, QStringLiteral("Name"), QStringLiteral("Buchung %1").arg(i));
        many.append(Value(e));
    }
    const QString p = path("Gross");
    ASSERT_EQ(saveBuchungen(p, b, root), 0);
    // Read right after the save, while the shared buffer still holds the dictionary just archived;
    // the next archiveDictBlock call would replace it.
    const qint64 dictBytes = dictBlockBytes().size();
    ASSERT_GT(dictBytes, 300000);
    const QByteArray bytes = readAll(p);
    auto load = [](const QString &file, Buchungen &into, Dict *back) {
        return loadStoreFile(file, {&into.buch.d, &into.regel.d, &into.konten.d, &into.gruppen.d, &into.afa.d}, back);
    };

    Buchungen r;
    Dict back;
    ASSERT_EQ(load(p, r, &back), 0);
    EXPECT_EQ(r.buch.used(), b.buch.used());
    // The load sizes the store as count plus growth, 6000 + 100 records, and the two checks below
    // make sure that the array has exactly that size and that the spare 100 records are zero.
    EXPECT_EQ(r.buch.d.capacity, 6000 + 100);
    EXPECT_EQ(r.buch.bytes.size(), (6000 + 100) * 96);
    EXPECT_EQ(r.buch.bytes.mid(6000 * 96), QByteArray(100 * 96, '\0'));
    EXPECT_EQ(r.afa.used(), b.afa.used());
    const Array backArray = dicArray(back, QStringLiteral("BuchArray"));
    ASSERT_EQ(backArray.count(), 20000);
    EXPECT_EQ(dicString(backArray.at(19999).toDict(), QStringLiteral("Name")), QStringLiteral("Buchung 19999"));

    struct Case {
        const char *name;
        qint64 at; // the byte changed, or with cut the length kept
        bool cut;
        const char *message;
    };
    // The dictionary is the last block of the file, so half its length back from the end lies
    // inside it. The changed bytes must fail the checksum, while the cut leaves too few bytes to
    // read.
    const Case cases[] = {
        {"records block changed", 64 + 5000, false, "die Prüfsumme stimmt nicht"},
        {"dictionary block changed", bytes.size() - dictBytes / 2, false, "die Prüfsumme stimmt nicht"},
        {"cut inside the dictionary block", bytes.size() - dictBytes / 2, true, "kann nicht gelesen werden"},
    };
    for (const Case &c : cases) {
        QByteArray bad = c.cut ? bytes.left(c.at) : bytes;
        if (!c.cut)
            bad[c.at] = char(bad[c.at] ^ 0x5A);
        writeAll(path("Kaputt"), bad);
        Buchungen k;
        // One record and a dictionary without BuchArray are put in before the load, so a load that
        // fails late but has already handed over some data shows up in the checks below.
        k.buch.fill(1, 1);
        const QByteArray before = k.buch.used();
        Dict kept = rootDict();
        test::TestPrompter prompter;
        prompter.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        EXPECT_EQ(load(path("Kaputt"), k, &kept), -1) << c.name;
        EXPECT_EQ(prompter.shown().size(), 1) << c.name;
        EXPECT_EQ(k.buch.used(), before) << c.name;
        EXPECT_EQ(dicArray(kept, QStringLiteral("BuchArray")).count(), 0) << c.name;
    }
}

TEST_F(RecordFile, ADictionaryBlockNoRecordArrayTookIsKeptForTheNextFileWhileACarryLives)
{
    // Files of bookings without records: one's deciphered block is kept
    // for the next one's where it is large enough, and the files read as
    // they do without. With records, the block becomes the largest record
    // array, at that array's size. Nothing is kept once the carry goes,
    // nor without one.
    const auto rootOf = [](const QString &name, int n) {
        Dict root = rootDict();
        Array many = dicArray(root, QStringLiteral("BuchArray"));
        for (int i = 0; i < n; ++i) {
            Dict e = Dict::make();
            setDicStr(e, QStringLiteral("Name"), QStringLiteral("%1 %2").arg(name).arg(i));
            many.append(Value(e));
        }
        return root;
    };
    struct File {
        const char *name;
        int entries;
        bool records;
    };
    // The entry counts choose the case: B's 18000 entries fit into the block kept from A's 20000,
    // C's 30000 don't, and D has records that can take the block over.
    const File files[] = {{"A", 20000, false}, {"B", 18000, false}, {"C", 30000, false}, {"D", 20000, true}};
    for (const File &f : files) {
        Buchungen b;
        if (f.records)
            b.fill();
        ASSERT_EQ(saveBuchungen(path(f.name), b, rootOf(QString::fromUtf8(f.name), f.entries)), 0);
    }
    // An ASSERT in here leaves only the lambda, so the checks on the kept bytes still run after a
    // load that went wrong.
    const auto load = [&](const File &f) {
        Buchungen r;
        Dict back;
        ASSERT_EQ(loadStoreFile(path(f.name), {&r.buch.d, &r.regel.d, &r.konten.d, &r.gruppen.d, &r.afa.d}, &back), 0)
            << f.name;
        const Array entries = dicArray(back, QStringLiteral("BuchArray"));
        ASSERT_EQ(entries.count(), f.entries) << f.name;
        EXPECT_EQ(dicString(entries.at(f.entries - 1).toDict(), QStringLiteral("Name")),
                  QStringLiteral("%1 %2").arg(QString::fromUtf8(f.name)).arg(f.entries - 1));
        Buchungen expected;
        if (f.records)
            expected.fill();
        EXPECT_EQ(r.buch.used(), expected.buch.used()) << f.name;
        // A block taken over as a record array must have been cut to the array's size, and the
        // next check makes sure that no dictionary bytes are left behind the last record.
        EXPECT_EQ(r.buch.bytes.size(), r.buch.d.capacity * 96) << f.name;
        EXPECT_EQ(r.buch.bytes.mid(r.buch.used().size()), QByteArray(r.buch.bytes.size() - r.buch.used().size(), '\0'));
    };
    {
        // The scope decides how long blocks are kept: the carry goes at the closing brace, and the
        // checks after it rely on that.
        const ReadMemoryCarry carry;
        load(files[0]);
        const qsizetype kept = ReadMemoryCarry::keptBytes();
        EXPECT_GT(kept, 100000);
        load(files[1]);
        EXPECT_EQ(ReadMemoryCarry::keptBytes(), kept) << "B's block was A's";
        load(files[2]);
        EXPECT_GT(ReadMemoryCarry::keptBytes(), kept) << "C's block of its own";
        load(files[3]);
        EXPECT_EQ(ReadMemoryCarry::keptBytes(), 0) << "D's block became its records";
        // After D took the kept block, one more load shows that a dictionary can be read with
        // nothing kept; what it leaves behind has to be gone with the carry.
        load(files[0]);
    }
    EXPECT_EQ(ReadMemoryCarry::keptBytes(), 0);
    load(files[1]);
    EXPECT_EQ(ReadMemoryCarry::keptBytes(), 0);
}

TEST_F(RecordFile, GoldenPexoFile)
{
    // Written with fixed clock readings: any change of the format's
    // constants or layout changes these bytes and fails here.
    test::FakeClock clock;
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    pexo.fill(2, 9);
    const QString p = path("Pexo Buchungen");
    // A file with a single store passes the dictionary where the bookings file has konten, so the
    // dictionary directly follows the records block.
    ASSERT_EQ(saveRecordFile(p, &pexo.d, pexo.d.count, nullptr, 0, archiveDictBlock(rootDict()), nullptr, nullptr,
                             nullptr, false),
              0);
    const QString golden = QStringLiteral(ORV_GOLDEN_DIR "/Pexo Buchungen");
    // With this variable set, the present output becomes the golden file and the comparison below
    // can't fail in that run. Set it only after an intended change of the format.
    if (qEnvironmentVariableIsSet("ORV_WRITE_GOLDEN"))
        writeAll(golden, readAll(p));
    const QByteArray expected = readAll(golden);
    // A golden file that is absent reads as empty; this stops the test with a clear reason before
    // the comparison.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readAll(p), expected);

    Store back(512, rf::kTagPexo, 0x0F050000, 200, 8);
    StoreDesc *dict = archiveDictBlock(Dict());
    qint64 version = 0;
    bool keyed = false;
    // Loads the golden file and not the one just written, so the reader is checked against stored
    // bytes as well.
    ASSERT_EQ(loadRecordFile(golden, &back.d, nullptr, dict, nullptr, nullptr, nullptr, &version, &keyed), 0);
    EXPECT_EQ(back.used(), pexo.used());
    EXPECT_TRUE(keyed);
    const Dict root = unarchive(dictBlockBytes(), true)->toDict();
    EXPECT_EQ(dicArray(root, QStringLiteral("PexoArray")).count(), 3);
}

// The enciphered blocks are hashed and enciphered piece by piece: at every
// length around the pieces' and the cipher's block edges they must hold
// what enciphering them whole gives, and the file written straight to disk
// the bytes made in memory.
TEST_F(RecordFile, EncipheredBlocksInPiecesEqualTheWholeBlock)
{
    test::FakeClock clock;
    constexpr qsizetype kPiece = 256 * 1024;
    // 0 and 8 are whole numbers of cipher blocks and get a full block of padding, 1, 7 and 9 fill
    // one up, and the rest lie around the edge between two pieces.
    for (const qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(8), qsizetype(9), kPiece - 1, kPiece,
                              kPiece + 1, 2 * kPiece + 13}) {
        QByteArray plain(n, Qt::Uninitialized);
        // The pattern repeats after 251 bytes, which fits neither the 8 byte cipher blocks nor the
        // pieces, so bytes taken from the wrong piece don't match by chance.
        for (qsizetype i = 0; i < n; ++i)
            plain[i] = char(i * 131 % 251);
        StoreDesc d;
        d.records = &plain;
        // With a record size of 1 the count is a number of bytes, which is how the dictionary
        // block is described.
        d.struct_size = 1;
        d.ciphered = true;
        QByteArray block;
        ASSERT_EQ(save_block(block, &d, n), 0) << n;
        const BlockHeader h = BlockHeader::decode(block.left(BlockHeader::kSize));
        QByteArray iv(8, '\0');
        // The header keeps the IV as a 64 bit number; written back in little endian order it gives
        // the eight bytes the cipher starts from.
        le::put64(iv.data(), h.iv);
        // The checksum covers the plain bytes, so it can only be checked after deciphering.
        EXPECT_EQ(h.md5, md5OfData(plain)) << n;
        EXPECT_EQ(h.cipherLength, block.size() - BlockHeader::kSize) << n;
        EXPECT_EQ(block.mid(BlockHeader::kSize), cryptAll(plain, true, dataFileKey(), iv, CRYPT_DES)) << n;
    }

    Buchungen b;
    b.fill();
    Store big(512, rf::kTagBuchungen, 0x0F050000, 20, 7);
    // 1500 records of 512 bytes are 768000 bytes, just under three pieces of 262144; the archive
    // around them comes on top.
    big.fill(1500, 5); // a dictionary block of several pieces
    Dict root = rootDict();
    root.insert(QStringLiteral("Daten"), Value(big.used()));
    const QString p = path("Buchungen");
    ASSERT_EQ(saveBuchungen(p, b, root), 0);
    const std::optional<QByteArray> inMemory =
        encodeRecordFile(&b.buch.d, b.buch.d.count, &b.regel.d, b.regel.d.count, &b.konten.d, &b.gruppen.d, &b.afa.d,
                         archiveDictBlock(root));
    ASSERT_TRUE(inMemory);
    EXPECT_EQ(readAll(p), *inMemory);
}

// A save enciphers the dictionary blocks of all its files together, each
// file's while it is written with the largest still waiting beside it: each
// file must hold the very bytes the writer makes when it enciphers the
// block alone (the clock, and so the IV, stands still here), at lengths
// around the cipher's and the MD5's padding and the pieces; the second is
// enciphered whole beside the first, the last in parts beside the others.
TEST_F(RecordFile, BlocksEncipheredTogetherWriteTheSameFiles)
{
    test::FakeClock clock;
    constexpr qsizetype kPiece = 256 * 1024;
    // MD5 needs nine bytes of padding, so 55 bytes still fit into one 64 byte block and 56 need a
    // second. 7, 8 and 9 do the same for the cipher's 8 byte blocks.
    const QList<qsizetype> lengths = {3 * kPiece + 1, 2 * kPiece + 13, 0, 1, 7, 8, 9, 55, 56, 63, 64, 65, 4096 + 3,
                                      5000, kPiece};
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    pexo.fill(2, 3);
    QList<QByteArray> plain;
    QList<QByteArray> expected;
    for (qsizetype n : lengths) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            bytes[i] = char(i * 131 % 251 + n);
        plain.append(bytes);
        StoreDesc d;
        d.records = &bytes;
        d.struct_size = 1;
        d.count = n;
        d.ciphered = true;
        const std::optional<QByteArray> file =
            encodeRecordFile(&pexo.d, pexo.d.count, nullptr, 0, &d, nullptr, nullptr, nullptr);
        ASSERT_TRUE(file) << n;
        expected.append(*file);
    }
    // The batch works on this copy, so plain stays available as the reference for the refusal
    // checks at the end.
    QList<QByteArray> bytes = plain;
    // Sized once before the loop, because blocks collects addresses of its elements and a growing
    // vector would move them.
    std::vector<StoreDesc> descs(size_t(lengths.size()));
    QList<StoreDesc *> blocks;
    for (qsizetype j = 0; j < lengths.size(); ++j) {
        StoreDesc &d = descs[size_t(j)];
        d.records = &bytes[j];
        d.struct_size = 1;
        d.count = lengths[j];
        d.ciphered = true;
        blocks.append(&d);
    }
    // The descriptors that join refer to the batch, so it has to live until the last of their
    // files is encoded.
    DesCbcBatch batch(dataFileKey());
    ASSERT_EQ(joinCipherBatch(blocks, batch), 0);
    // The files are written in the order in which the blocks joined, each with its own descriptor,
    // and each is compared with the one made without a batch.
    for (qsizetype j = 0; j < lengths.size(); ++j) {
        const std::optional<QByteArray> file =
            encodeRecordFile(&pexo.d, pexo.d.count, nullptr, 0, blocks[j], nullptr, nullptr, nullptr);
        ASSERT_TRUE(file) << lengths[j];
        EXPECT_EQ(*file, expected[j]) << lengths[j];
    }

    // A block that is not a whole plain dictionary block is refused, and
    // none of the others is touched.
    QByteArray records = plain[3];
    // Three ways to be refused: ciphered not set, marked as broken, and a count beyond the bytes.
    // plain[3] is one byte long, so the last one claims 2 bytes where there is 1.
    StoreDesc packed;
    packed.records = &records;
    packed.struct_size = 1;
    packed.count = records.size();
    StoreDesc broken = packed;
    broken.ciphered = true;
    broken.broken = true;
    StoreDesc shortOfBytes = packed;
    shortOfBytes.ciphered = true;
    shortOfBytes.count = records.size() + 1;
    for (StoreDesc *wrong : {&packed, &broken, &shortOfBytes}) {
        QByteArray other = plain[0];
        StoreDesc fine;
        fine.records = &other;
        fine.struct_size = 1;
        fine.count = other.size();
        fine.ciphered = true;
        DesCbcBatch refusing(dataFileKey());
        // The good block comes first in the list, so the refusal has to be decided for the whole
        // list before any block is enciphered or tied to the batch.
        EXPECT_EQ(joinCipherBatch({&fine, wrong}, refusing), -1);
        EXPECT_EQ(other, plain[0]);
        EXPECT_EQ(records, plain[3]);
        EXPECT_EQ(fine.batch, nullptr);
    }
}

// The load deciphers an enciphered block in batches of blocks side by side
// and sums each batch while the next one is deciphered: at block counts
// around the batches and pieces the block comes back whole, and a byte
// changed anywhere in it (first block, inside a batch, at a batch's or a
// piece's end, the last block's data or its padding) is refused as before.
TEST_F(RecordFile, EncipheredBlocksAreCheckedAtEveryBatchEdge)
{
    constexpr qsizetype kPiece = 256 * 1024;
    // The descriptor keeps a pointer to the array, which must outlive it. For a load the array is
    // empty, so count and capacity start at 0.
    auto dictOf = [](QByteArray *bytes) {
        StoreDesc d;
        d.records = bytes;
        d.struct_size = 1;
        d.count = bytes->size();
        d.capacity = bytes->size();
        d.ciphered = true;
        return d;
    };
    // The file's bytes are handed over in memory and nothing is written at the path. The
    // dictionary stays as plain bytes and isn't decoded, so any byte pattern will do as its
    // contents.
    auto load = [&](const QByteArray &file, QByteArray *into) {
        Store back(512, rf::kTagPexo, 0x0F050000, 200, 8);
        StoreDesc d = dictOf(into);
        return loadRecordData(file, path("P"), &back.d, nullptr, &d, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    // Plain lengths: one cipher block, a part of a batch, exactly a batch
    // of 256 and of 512 blocks, one block more, several batches, several pieces.
    const qsizetype lengths[] = {5, 8 * 100 + 3, 8 * 255, 8 * 511, 8 * 512, 8 * 3000 + 61, 2 * kPiece + 13};
    for (const qsizetype n : lengths) {
        QByteArray plain(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            plain[i] = char(i * 131 % 251 + i / 4096);
        Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
        pexo.fill(2, 3);
        StoreDesc d = dictOf(&plain);
        const std::optional<QByteArray> file =
            encodeRecordFile(&pexo.d, pexo.d.count, nullptr, 0, &d, nullptr, nullptr, nullptr);
        ASSERT_TRUE(file) << n;
        QByteArray back;
        ASSERT_EQ(load(*file, &back), 0) << n;
        EXPECT_EQ(back, plain) << n;

        // The dictionary's cipher bytes end the file.
        const qsizetype cipherLength = n + 8 - n % 8;
        const qsizetype start = file->size() - cipherLength;
        struct Case {
            const char *name;
            qsizetype at; // in the cipher bytes
        };
        const Case cases[] = {
            {"first block", 3},
            {"inside the first batch", 1000},
            {"inside a later batch", 4096 * 3 + 517},
            {"end of a piece", kPiece - 1},
            {"inside a later piece", kPiece + 4096 + 9},
            {"the last whole chunk", cipherLength - 8 - 64 + 5},
            {"the last block's first byte", cipherLength - 16},
            {"the padding", cipherLength - 9},
        };
        // The offsets are made for long blocks, so the short lengths skip those that fall outside;
        // for 5 bytes, which make a single cipher block, none is left.
        for (const Case &c : cases) {
            // A changed cipher byte garbles its block and changes the same
            // byte of the next: only bytes before the last block give a
            // known change. One that reaches the padding is said as such first.
            if (c.at < 0 || c.at >= cipherLength - 8)
                continue;
            const qsizetype pad = cipherLength - n;
            QStringList messages;
            // The last pad bytes of the last block are padding, and a change at position k of the
            // block before it changes position k there. For 803 bytes pad is 5, so a change at
            // position 0 reaches data and gives one message, while position 7 reaches the padding
            // and gives both.
            if (c.at - (cipherLength - 16) >= 8 - pad)
                messages << QStringLiteral("Die Daten konnten nicht entschlüsselt werden");
            messages << QStringLiteral("die Prüfsumme stimmt nicht");
            QByteArray bad = *file;
            bad[start + c.at] = char(bad[start + c.at] ^ 0x21);
            test::TestPrompter p;
            for (const QString &m : messages)
                p.expect(m, QStringLiteral("OK"));
            QByteArray kept;
            EXPECT_EQ(load(bad, &kept), -1) << n << " " << c.name;
            // The number of boxes is checked too, so a padding failure has to be followed by the
            // checksum message.
            EXPECT_EQ(p.shown().size(), messages.size()) << n << " " << c.name;
        }
    }
}

TEST_F(RecordFile, BlocksWithoutWordSumAreRead)
{
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    pexo.fill(3, 4);
    // The older packed form: magic 0xD7B21F96, L, then the stream.
    auto noSum = [](const QByteArray &packed) {
        QByteArray out = packed.left(8);
        le::put32(out.data(), rf::kMagicPackedNoSum);
        return out + packed.mid(12);
    };
    BlockHeader h;
    h.count = 3;
    h.struct_size = 512;
    FileHeader fh;
    fh.type = rf::kTagPexo;
    fh.version = 0x0F050000;
    fh.archiverKind = 1;
    // Header and records of a block are packed separately, so both have to be turned into the form
    // without a sum.
    QByteArray file = fh.encode() + noSum(compress(h.encode())) + noSum(compress(pexo.used()));
    StoreDesc *dict = archiveDictBlock(rootDict()); // before its size is asked for
    ASSERT_EQ(save_block(file, dict, dictBlockBytes().size()), 0);
    writeAll(path("P"), file);

    Store back(512, rf::kTagPexo, 0x0F050000, 200, 8);
    ASSERT_EQ(loadRecordFile(path("P"), &back.d, nullptr, archiveDictBlock(Dict()), nullptr, nullptr, nullptr, nullptr,
                             nullptr),
              0);
    EXPECT_EQ(back.used(), pexo.used());
}

TEST_F(RecordFile, DictionaryBlockStoredWithoutCipherIsStillRead)
{
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    pexo.fill(2, 6);
    // Archived in the keyed form, which must agree with the archiverKind of 1 written into the
    // file header below.
    const std::optional<QByteArray> dictionary = orv::archive(Value(rootDict()), true);
    ASSERT_TRUE(dictionary);
    BlockHeader records;
    records.count = 2;
    records.struct_size = 512;
    // Only a count and a record size of 1 are set, with no cipher length. The archive is appended
    // to the file as it is, neither packed nor enciphered, unlike the records before it.
    BlockHeader stored;
    stored.count = quint32(dictionary->size());
    stored.struct_size = 1;
    FileHeader fh;
    fh.type = rf::kTagPexo;
    fh.version = 0x0F050000;
    fh.archiverKind = 1;
    writeAll(path("P"), fh.encode() + compress(records.encode()) + compress(pexo.used()) + compress(stored.encode()) +
                            *dictionary);

    Store back(512, rf::kTagPexo, 0x0F050000, 200, 8);
    Dict root;
    ASSERT_EQ(loadStoreFile(path("P"), {&back.d}, &root), 0);
    EXPECT_EQ(back.used(), pexo.used());
    EXPECT_EQ(dicArray(root, QStringLiteral("PexoArray")).count(), 3);
}

TEST_F(RecordFile, FileEndingAfterTheFourthBlock)
{
    // An older file without the fixed-asset block loads with empty fixed
    // assets and an empty dictionary; a current one is damaged.
    for (quint32 version : {0x0F040000u, 0x0F050000u}) {
        QList<qint64> ends;
        const QByteArray bytes = buchungenBytes(version, &ends);
        writeAll(path("Kurz"), bytes.left(ends[3]));
        Buchungen r;
        // Two records are put in first: the older file must empty them, the current one must leave
        // them alone.
        r.afa.fill(2, 7);
        const QByteArray afaBefore = r.afa.used();
        Dict root;
        if (version < 0x0F050000) {
            ASSERT_EQ(loadBuchungen(path("Kurz"), r, &root), 0);
            EXPECT_EQ(r.gruppen.d.count, 1);
            EXPECT_EQ(r.afa.d.count, 0);
            // Without a fifth and a sixth block there are no dictionary bytes, and the fixture
            // turns that into a null Dict.
            EXPECT_TRUE(root.isNull());
        } else {
            test::TestPrompter p;
            p.expect(QStringLiteral("ist eine falsche oder beschädigte Datei!"), QStringLiteral("OK"));
            EXPECT_EQ(loadBuchungen(path("Kurz"), r, &root), -1);
            EXPECT_EQ(r.afa.used(), afaBefore); // nothing half-loaded
            // The four blocks before the cut are whole, yet none of them may reach its store when
            // the file is refused.
            EXPECT_EQ(r.buch.d.count, 0);
        }
    }
}

TEST_F(RecordFile, VersionAndHeaderChecks)
{
    struct Case {
        const char *name;
        quint32 version;
        int changedByte;     // -1: none
        const char *message; // nullptr: loads
    };
    // The two version cases lie on either side of the limit: kProgVersion itself still loads, one
    // more is refused. The byte cases show that the checksum also covers header bytes that hold no
    // record data, while a wrong kind tag gets a message of its own.
    const Case cases[] = {
        {"program version", quint32(kProgVersion), -1, nullptr},
        {"newer version", quint32(kProgVersion + 1), -1, "wurde von einer neueren Programmversion geschrieben"},
        {"changed reserved byte", 0x0F050000, 13, "die Prüfsumme stimmt nicht"},
        {"changed legacy entry", 0x0F050000, 30, "die Prüfsumme stimmt nicht"},
        {"changed kind tag", 0x0F050000, 0, "ist eine falsche oder beschädigte Datei!"},
    };
    for (const Case &c : cases) {
        QList<qint64> ends;
        QByteArray bytes = buchungenBytes(c.version, &ends);
        if (c.changedByte >= 0)
            bytes[c.changedByte] = char(bytes[c.changedByte] ^ 0x20);
        writeAll(path("V"), bytes);
        Buchungen r;
        test::TestPrompter p;
        if (c.message)
            p.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        EXPECT_EQ(loadBuchungen(path("V"), r, nullptr), c.message ? -1 : 0) << c.name;
    }
}

TEST_F(RecordFile, MissingFileFailsWithoutMessage)
{
    Buchungen r;
    test::TestPrompter p;
    // loadRecordFile treats a path with nothing there as a failure, whereas loadStoreFile takes it
    // as an empty store and returns 0.
    EXPECT_EQ(loadBuchungen(path("fehlt"), r, nullptr), -1);
}

TEST_F(RecordFile, QuietFlagIsClearedAfterAFailure)
{
    QList<qint64> ends;
    const QByteArray bytes = buchungenBytes(0x0F050000, &ends);
    // Cut inside the third block: the reader's short read is quiet, the refusal is still said once.
    writeAll(path("Q"), bytes.left(ends[2] - 3));
    Buchungen r;
    {
        // This prompter lives only for the first load, so its one expected message can't be mixed
        // up with that of the second.
        test::TestPrompter p;
        p.expect(QStringLiteral("kann nicht gelesen werden"), QStringLiteral("OK"));
        EXPECT_EQ(loadBuchungen(path("Q"), r, nullptr), -1);
    }
    // The flag is global. Left set, it would silence the short read in the next file, which the
    // rest of the test provokes.
    EXPECT_FALSE(g.quietRead);
    // A short read in the first block of another file is reported again.
    writeAll(path("Q2"), bytes.left(ends[0] - 3));
    test::TestPrompter p;
    p.expect(QStringLiteral("kann nicht gelesen werden"), QStringLiteral("OK"));
    EXPECT_EQ(loadBuchungen(path("Q2"), r, nullptr), -1);
}

TEST_F(RecordFile, ForgedCountsAreRefusedBeforeAllocating)
{
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    pexo.fill(2, 3);
    struct Case {
        const char *name;
        quint32 count;
        quint32 structSize;
        const char *message;
    };
    // 0xFFFFFFFF records of 512 bytes would need about 2 TiB, so the count has to be checked
    // against the data before memory is asked for. The second case claims 1536 bytes where 1024
    // were packed; the third claims 512 bytes in all, but its record size differs from the
    // store's.
    const Case cases[] = {
        {"huge count", 0xFFFFFFFF, 512, "die Prüfsumme stimmt nicht"},
        {"count beyond the data", 3, 512, "die Prüfsumme stimmt nicht"},
        {"other record size", 2, 256, "ist eine falsche oder beschädigte Datei!"},
    };
    for (const Case &c : cases) {
        BlockHeader h;
        h.count = c.count;
        h.struct_size = c.structSize;
        FileHeader fh;
        fh.type = rf::kTagPexo;
        fh.version = 0x0F050000;
        writeAll(path("F"), fh.encode() + compress(h.encode()) + compress(pexo.used()));
        Store back(512, rf::kTagPexo, 0x0F050000, 200, 8);
        // The store already holds one record, which must still be there after the refusal.
        back.fill(1, 1);
        const QByteArray before = back.used();
        test::TestPrompter p;
        p.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        EXPECT_EQ(loadRecordFile(path("F"), &back.d, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1)
            << c.name;
        EXPECT_EQ(back.used(), before) << c.name;
    }
}

TEST_F(RecordFile, EveryChangedByteIsRefusedOrLoadedWithoutHarm)
{
    QList<qint64> ends;
    const QByteArray bytes = buchungenBytes(0x0F050000, &ends);
    ScriptPrompter silent;
    setPrompter(&silent);
    // Changes one byte in three, each in a fresh copy of the file. A load that still succeeds is
    // accepted; a refused one must leave the store as it was.
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        QByteArray bad = bytes;
        bad[i] = char(bad[i] ^ 0xA5);
        writeAll(path("X"), bad);
        Buchungen r;
        r.buch.fill(1, 1);
        const QByteArray before = r.buch.used();
        if (loadBuchungen(path("X"), r, nullptr) != 0) {
            EXPECT_EQ(r.buch.used(), before) << i;
        }
    }
    // silent is a local object, so the global pointer has to be reset before the test returns.
    setPrompter(nullptr);
}

TEST_F(RecordFile, KeepOldLeavesThePreviousFile)
{
    Buchungen b;
    b.fill();
    const QString p = path("Buchungen");
    ASSERT_EQ(saveBuchungen(p, b, rootDict()), 0);
    const QByteArray first = readAll(p);
    // Going from three records to one makes the second file's contents differ from the first's,
    // which the last check depends on.
    b.afa.fill(1, 8);
    ASSERT_EQ(saveBuchungen(p, b, rootDict(), true), 0);
    EXPECT_EQ(readAll(p + QStringLiteral(".old")), first);
    EXPECT_NE(readAll(p), first);
}

TEST_F(RecordFile, FailingArchiveFailsTheSaveAndKeepsTheFile)
{
    Buchungen b;
    b.fill();
    const QString p = path("Buchungen");
    ASSERT_EQ(saveBuchungen(p, b, rootDict()), 0);
    const QByteArray before = readAll(p);

    Dict root = rootDict();
    // Dict is a handle to shared contents: inner starts as root itself and moves one level down on
    // each pass, so the 200 nested dictionaries all hang below root.
    Dict inner = root;
    for (int i = 0; i < 200; ++i) {
        Dict next = Dict::make();
        inner.insert(QStringLiteral("Tief"), Value(next));
        inner = next;
    }
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("verschachtelt"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Die Daten konnten nicht verpackt werden"), QStringLiteral("OK"));
    // keepOld is set on purpose. The failed archive has to stop the save before the existing file
    // is renamed, so neither a changed file nor an .old file may appear.
    EXPECT_EQ(saveBuchungen(p, b, root, true), -1);
    EXPECT_EQ(readAll(p), before);
    EXPECT_FALSE(QFile::exists(p + QStringLiteral(".old")));
}

TEST_F(RecordFile, SaveStoppedHalfWayKeepsTheOldFile)
{
    Buchungen b;
    b.fill();
    const QString p = path("Buchungen");
    ASSERT_EQ(saveBuchungen(p, b, rootDict()), 0);
    const QByteArray before = readAll(p);

    // Let the new file's write stop after 4 KiB, as on a full disk.
    Store big(512, rf::kTagBuchungen, 0x0F050000, 20, 7);
    big.fill(200, 77);
    // Replaces the mostly equal words of fill with a changing byte pattern; the file has to
    // outgrow the size limit set below.
    for (qsizetype i = 0; i < big.bytes.size(); ++i)
        big.bytes[i] = char(i * 131 % 251 + 1);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with EFBIG, so this must come before the limit is set.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, which a process may raise again up to the hard limit without
    // special rights. The 10 bytes on top of the larger of both sizes leave the new file room to
    // start.
    small.rlim_cur = qMax<qint64>(before.size(), 4096) + 10;
    setrlimit(RLIMIT_FSIZE, &small);
    int result = 0;
    {
        test::TestPrompter prompter;
        // The box gives the system's reason, not a bare number.
        prompter.expect(QStringLiteral("kann nicht angelegt werden (%1)").arg(QString::fromLocal8Bit(strerror(EFBIG))),
                        QStringLiteral("OK"));
        result = saveRecordFile(p, &b.buch.d, b.buch.d.count, &b.regel.d, b.regel.d.count, &b.konten.d, &b.gruppen.d,
                                &big.d, archiveDictBlock(rootDict()), false);
    }
    // Limit and handler apply to the whole process, so both are put back before any check, and the
    // limit first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(readAll(p), before);
    // The half-written file must be gone too: the directory holds nothing but the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Buchungen")});
}

TEST_F(RecordFile, GrowStoreKeepsRecordsAndZeroFills)
{
    Store s(8, 0, 0, 4, 0);
    // The new capacity is count plus the records asked for plus growth: 0 + 2 + 4 = 6. growStore
    // only makes room; raising count is left to the caller.
    ASSERT_EQ(growStore(&s.d, 2), 0);
    EXPECT_EQ(s.d.capacity, 6);
    EXPECT_EQ(s.d.count, 0);
    // Fills the spare records too, so that the next check can tell a record that was zeroed from
    // one that was zero all along.
    s.bytes.fill('\x7F');
    s.d.count = 2;
    ASSERT_EQ(growStore(&s.d, 1), 0); // 2 + 1 + 1 < 6: no growth, record 2 zeroed
    EXPECT_EQ(s.d.capacity, 6);
    EXPECT_EQ(s.bytes.mid(16, 8), QByteArray(8, '\0'));
    // 2 + 5 + 4 = 11 records. The two in use, 16 bytes, must come through the move to the larger
    // array.
    ASSERT_EQ(growStore(&s.d, 5), 0);
    EXPECT_EQ(s.d.capacity, 11);
    EXPECT_EQ(s.bytes.left(16), QByteArray(16, '\x7F'));
    // 2 to the power of 62 records of 8 bytes don't fit into a qint64, so the size has to be
    // refused with -2 instead of wrapping around.
    s.d.growth = qint64(1) << 62;
    EXPECT_EQ(growStore(&s.d, 100), -2);
    // A big array grows by a quarter of its records at least.
    s.d.growth = 4;
    s.d.count = 4000;
    // 4000 used plus one asked for leave no spare room in 4001, so the store has to grow. A
    // quarter of 4000 is 1000, more than the growth of 4, which gives 5001.
    s.d.capacity = 4001;
    s.bytes.resize(4001 * 8);
    ASSERT_EQ(growStore(&s.d, 1), 0);
    EXPECT_EQ(s.d.capacity, 4000 + 1 + 1000);
    // A descriptor without a record array is accepted and gives 0, so callers may pass one for a
    // store that isn't there.
    StoreDesc none;
    EXPECT_EQ(growStore(&none, 5), 0);
}

TEST_F(RecordFile, DamagedDictionaryBlockIsRefusedWithAMessage)
{
    QList<qint64> ends;
    const QByteArray good = buchungenBytes(0x0F050000, &ends);
    const qint64 dictHeader = ends[4]; // the dictionary block's header follows the fifth block
    // The dictionary block's header stands unpacked in the file, so a single field can be
    // overwritten at its offset without packing anything again.
    auto patched = [&](int offset, quint32 value) {
        QByteArray b = good;
        le::put32(b.data() + dictHeader + offset, value);
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // A cipher length beyond the end of the file fails as a short read, like the two cuts. A wrong
    // count leaves the block readable and is only caught by the checksum.
    const Case cases[] = {
        {"cut inside the dictionary's header", good.left(dictHeader + 500), "kann nicht gelesen werden"},
        {"cut inside the dictionary", good.left(good.size() - 5), "kann nicht gelesen werden"},
        {"huge dictionary length", patched(BlockHeader::kCipherLength, 0xFFFFFFF0), "kann nicht gelesen werden"},
        {"huge dictionary count", patched(BlockHeader::kCount, 0xFFFFFFF0), "die Prüfsumme stimmt nicht"},
    };
    for (const Case &c : cases) {
        writeAll(path("D"), c.bytes);
        Buchungen r;
        r.buch.fill(1, 9);
        const QByteArray before = r.buch.used();
        test::TestPrompter p;
        p.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        EXPECT_EQ(loadBuchungen(path("D"), r, nullptr), -1) << c.name;
        EXPECT_EQ(p.shown().size(), 1) << c.name;
        EXPECT_EQ(r.buch.used(), before) << c.name;
        // The failed load must also reset the global flag, or it would affect the next case in
        // this loop.
        EXPECT_FALSE(g.quietRead);
    }
}

TEST_F(RecordFile, SomethingOtherThanAFileIsRefusedNotTakenAsMissing)
{
    const QString pipe = path("pipe");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // kind of file must be known before it is opened, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
    struct Case {
        const char *name;
        QString target; // empty: the path itself is the odd thing
    };
    // The first two names are those of the directory and the pipe made above; the others become
    // links. /dev/zero never ends, so it must not be read to its end, and a link that leads
    // nowhere must not pass as a missing file.
    const Case cases[] = {
        {"ordner", {}},
        {"pipe", {}},
        {"Verweis zur Pipe", pipe},
        {"Verweis zum Gerät", QStringLiteral("/dev/zero")},
        {"Verweis ins Leere", path("nie da")},
    };
    for (const Case &c : cases) {
        const QString p = path(c.name);
        if (!c.target.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.target, p));
        }
        Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
        // One record and a named dictionary are there before the load, and both must survive the
        // refusal.
        pexo.fill(1, 2);
        Dict root = rootDict();
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("ist keine normale Datei"), QStringLiteral("OK"));
        EXPECT_EQ(loadStoreFile(p, {&pexo.d}, &root), -1) << c.name;
        EXPECT_EQ(pexo.d.count, 1) << c.name;
        EXPECT_EQ(dicString(root, QStringLiteral("Name")), QStringLiteral("Bücher")) << c.name;
    }
    // Only a path with nothing at all is a new, empty store.
    Store pexo(512, rf::kTagPexo, 0x0F050000, 200, 8);
    test::TestPrompter silent;
    // Success with nothing read: the path doesn't exist, and no dictionary is asked for.
    EXPECT_EQ(loadStoreFile(path("neu"), {&pexo.d}, nullptr), 0);
}
