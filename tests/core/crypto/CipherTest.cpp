#include "core/crypto/Cipher.h"
#include "core/crypto/CbcDecipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesCbcBatch.h"
#include "core/crypto/DesBlocks.h"
#include "core/crypto/DesChain.h"
#include "core/crypto/Md5.h"
#include "core/crypto/Md5Steps.h"
#include "core/prefs/UserDefaults.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class Cipher : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(userDefaultsPath()); }
    void TearDown() override { QFile::remove(userDefaultsPath()); }
};

} // namespace

TEST_F(Cipher, RoundTripsAndOutputLengths)
{
    struct Case {
        int type;
        qsizetype in, out;
    };
    const Case cases[] = {{CRYPT_DES, 0, 8},      {CRYPT_DES, 8, 16},      {CRYPT_DES, 13, 16},
                          {CRYPT_BLOWFISH, 0, 8}, {CRYPT_BLOWFISH, 9, 16}, {CRYPT_AES128, 0, 16},
                          {CRYPT_AES128, 16, 32}, {CRYPT_AES128, 100, 112}};
    for (const Case &c : cases) {
        QByteArray plain(c.in, '\0');
        for (qsizetype i = 0; i < plain.size(); ++i)
            plain[i] = char(i * 7 + 1);
        const auto cipher = cryptAll(plain, true, dataFileKey(), dataFileIv(), c.type);
        ASSERT_TRUE(cipher) << c.type;
        EXPECT_EQ(cipher->size(), c.out) << c.type << " " << c.in;
        EXPECT_NE(*cipher, plain);
        const auto back = cryptAll(*cipher, false, dataFileKey(), dataFileIv(), c.type);
        ASSERT_TRUE(back) << c.type;
        EXPECT_EQ(*back, plain) << c.type << " " << c.in;
    }
}

TEST_F(Cipher, KnownAnswerOfAesWithTheDefaults)
{
    // Pins the default key, the IV text and the IV's further bytes: files
    // written with them must stay readable.
    EXPECT_EQ(dataFileKey().toHex(), QByteArray("5a17c3e09b2d4f6810ae7c35d9b0462f"));
    EXPECT_EQ(dataFileIv().toHex(), QByteArray("5134745232406b37004f725669313558"));
    const auto cipher = cryptAll(QByteArray("Orvidan"), true, dataFileKey(), dataFileIv(), CRYPT_AES128);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->toHex(), QByteArray("f6854b535e2994bd5a3eee283e19af4a"));
    const auto back = cryptAll(*cipher, false, dataFileKey(), dataFileIv(), CRYPT_AES128);
    EXPECT_EQ(*back, QByteArray("Orvidan"));
}

// The published AES-128-CBC vector (NIST SP 800-38A, F.2.1/F.2.2): four
// blocks; our padding adds a fifth block after them.
TEST_F(Cipher, KnownAnswerOfAes128Cbc)
{
    const QByteArray key = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray expected = QByteArray::fromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                                    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    const auto cipher = cryptAll(plain, true, key, iv, CRYPT_AES128);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 80);
    EXPECT_EQ(cipher->left(64).toHex(), expected.toHex());
    const auto back = cryptAll(*cipher, false, key, iv, CRYPT_AES128);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
}

TEST_F(Cipher, WrongTypesAreReportedAndRunAsAes)
{
    test::TestPrompter p;
    p.expect(QStringLiteral("Es ist kein Verschlüsselungsverfahren angegeben. Es wird AES-128 verwendet."),
             QStringLiteral("OK"));
    p.expect(QStringLiteral("Unbekanntes Verschlüsselungsverfahren 9. Es wird AES-128 verwendet."), QStringLiteral("OK"));
    const auto a = cryptAll(QByteArray("x"), true, dataFileKey(), dataFileIv(), CRYPT_NO);
    const auto b = cryptAll(QByteArray("x"), true, dataFileKey(), dataFileIv(), 9);
    const auto aes = cryptAll(QByteArray("x"), true, dataFileKey(), dataFileIv(), CRYPT_AES128);
    EXPECT_EQ(*a, *aes);
    EXPECT_EQ(*b, *aes);
}

TEST_F(Cipher, WrongKeyOrDamagedInputIsRefused)
{
    const QByteArray plain(40, 'a');
    const auto cipher = cryptAll(plain, true, dataFileKey(), dataFileIv(), CRYPT_DES);
    ASSERT_TRUE(cipher);
    QByteArray otherKey = dataFileKey();
    otherKey[0] = char(otherKey[0] ^ 0x55);
    test::TestPrompter p;
    for (int i = 0; i < 3; ++i)
        p.expect(QStringLiteral("Die Daten konnten nicht entschlüsselt werden"), QStringLiteral("OK"));
    // With this key the padding check fails; any other wrong key may also
    // give wrong bytes, which the callers' MD5 or archive check refuses.
    EXPECT_FALSE(cryptAll(*cipher, false, otherKey, dataFileIv(), CRYPT_DES));
    EXPECT_FALSE(cryptAll(cipher->left(cipher->size() - 1), false, dataFileKey(), dataFileIv(), CRYPT_DES));
    EXPECT_FALSE(cryptAll(QByteArray(), false, dataFileKey(), dataFileIv(), CRYPT_DES));
}

TEST_F(Cipher, Md5OfAbc)
{
    EXPECT_EQ(md5OfData(QByteArray("abc")).toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5OfData(QByteArray()).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(Cipher, InstallationSettingsReplaceTheDefaults)
{
    {
        auto s = userDefaults();
        s->setValue(QStringLiteral("DataFileKey"), QStringLiteral("00112233445566778899aabbccddeeff"));
        s->setValue(QStringLiteral("DataFileIVText"), QStringLiteral("abcdefgh"));
    }
    EXPECT_EQ(dataFileKey().toHex(), QByteArray("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(dataFileIv().left(9), QByteArray("abcdefgh\0", 9));
    {
        auto s = userDefaults();
        s->setValue(QStringLiteral("DataFileKey"), QStringLiteral("zz"));
        s->setValue(QStringLiteral("DataFileIVText"), QStringLiteral("kurz"));
    }
    EXPECT_EQ(dataFileKey().toHex(), QByteArray(kDefaultDataFileKeyHex));
    EXPECT_EQ(ivText(), QByteArray(kDefaultIvText));
}

TEST_F(Cipher, DecipheringInPiecesInPlaceGivesWhatCryptAllGives)
{
    QByteArray plain(100003, '\0');
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 131 + i / 251);
    const QByteArray iv = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
    for (int type : {int(CRYPT_DES), int(CRYPT_BLOWFISH), int(CRYPT_AES128)}) {
        const auto cipher = cryptAll(plain, true, dataFileKey(), iv, type);
        ASSERT_TRUE(cipher) << type;
        QByteArray buffer = *cipher;
        CbcDecipher decipher(dataFileKey(), iv, type);
        const qsizetype block = decipher.blockSize();
        // Pieces of one block, of several, and the rest.
        qsizetype done = 0;
        for (qsizetype piece : {block, 7 * block, 4096 * block})
            if (done + piece <= buffer.size()) {
                decipher.run(buffer.data() + done, piece);
                done += piece;
            }
        decipher.run(buffer.data() + done, buffer.size() - done);
        EXPECT_EQ(decipher.plainLength(buffer.constData() + buffer.size(), buffer.size()), plain.size()) << type;
        EXPECT_EQ(buffer.left(plain.size()), plain) << type;
    }
}

TEST_F(Cipher, DecipheringInPiecesRefusesWhatCryptAllRefuses)
{
    const auto cipher = cryptAll(QByteArray(40, 'x'), true, dataFileKey(), dataFileIv(), CRYPT_DES);
    ASSERT_TRUE(cipher);
    // With this key the padding check fails (see above).
    QByteArray otherKey = dataFileKey();
    otherKey[0] = char(otherKey[0] ^ 0x55);
    struct Case {
        const char *name;
        QByteArray key;
        qsizetype length;
    };
    const Case cases[] = {
        {"wrong key", otherKey, cipher->size()},
        {"no whole blocks", dataFileKey(), cipher->size() - 3},
        {"nothing", dataFileKey(), 0},
    };
    for (const Case &c : cases) {
        test::TestPrompter p;
        p.expect(QStringLiteral("Die Daten konnten nicht entschlüsselt werden"), QStringLiteral("OK"));
        EXPECT_FALSE(cryptAll(cipher->left(c.length), false, c.key, dataFileIv(), CRYPT_DES)) << c.name;
        p.expect(QStringLiteral("Die Daten konnten nicht entschlüsselt werden"), QStringLiteral("OK"));
        QByteArray buffer = cipher->left(c.length);
        CbcDecipher decipher(c.key, dataFileIv(), CRYPT_DES);
        if (c.length % 8 == 0)
            decipher.run(buffer.data(), buffer.size());
        EXPECT_EQ(decipher.plainLength(buffer.constData() + buffer.size(), buffer.size()), -1) << c.name;
    }
}

TEST_F(Cipher, ManyBlockDesGivesTheBytesOfSingleBlockDes)
{
    // The textbook example: key 133457799BBCDFF1 turns 0123456789ABCDEF into 85E813540F0AB405.
    const QByteArray textbookKey = QByteArray::fromHex("133457799bbcdff1");
    QByteArray block = QByteArray::fromHex("85e813540f0ab405");
    uint8_t zeroIv[8] = {};
    DesBlocks(reinterpret_cast<const uint8_t *>(textbookKey.constData()))
        .cbcDecrypt(zeroIv, reinterpret_cast<uint8_t *>(block.data()), 8);
    EXPECT_EQ(block.toHex(), QByteArray("0123456789abcdef"));

    // Against the library's DES: keys with and without parity, weak ones,
    // and lengths around the number of blocks deciphered side by side.
    const QByteArray keys[] = {dataFileKey().left(8), textbookKey, QByteArray::fromHex("0101010101010101"),
                               QByteArray::fromHex("fefefefefefefefe"), QByteArray("12345678")};
    const QByteArray iv = QByteArray::fromHex("a1b2c3d4e5f60718");
    for (const QByteArray &key : keys)
        for (qsizetype blocks : {1, 255, 256, 257, 511, 512, 513, 1000, 1025}) {
            QByteArray plain(8 * blocks - 1, '\0');
            for (qsizetype i = 0; i < plain.size(); ++i)
                plain[i] = char(i * 37 + blocks + key.at(1));
            const auto cipher = cryptAll(plain, true, key, iv, CRYPT_DES);
            ASSERT_TRUE(cipher);
            QByteArray buffer = *cipher;
            uint8_t chain[8];
            memcpy(chain, iv.constData(), 8);
            const DesBlocks des(reinterpret_cast<const uint8_t *>(key.constData()));
            // In two calls: the chain goes on where the first ended.
            const qsizetype first = 8 * (blocks / 2);
            des.cbcDecrypt(chain, reinterpret_cast<uint8_t *>(buffer.data()), size_t(first));
            des.cbcDecrypt(chain, reinterpret_cast<uint8_t *>(buffer.data()) + first, size_t(buffer.size() - first));
            EXPECT_EQ(buffer.left(plain.size()), plain) << key.toHex().constData() << " " << blocks;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(chain), 8), cipher->right(8));
        }
}

TEST_F(Cipher, OwnChainDesGivesTheBytesOfTheLibrarysDes)
{
    // The textbook example: key 133457799BBCDFF1 turns 0123456789ABCDEF into 85E813540F0AB405.
    const QByteArray textbookKey = QByteArray::fromHex("133457799bbcdff1");
    QByteArray block = QByteArray::fromHex("0123456789abcdef");
    uint8_t zeroIv[8] = {};
    DesChain(reinterpret_cast<const uint8_t *>(textbookKey.constData()))
        .cbcEncrypt(zeroIv, reinterpret_cast<const uint8_t *>(block.constData()),
                    reinterpret_cast<uint8_t *>(block.data()), 8);
    EXPECT_EQ(block.toHex(), QByteArray("85e813540f0ab405"));

    // Against the library's DES: keys with and without parity, weak and
    // semi-weak ones and random ones, short and longer chains, in one call
    // and in three, in place and into another buffer.
    QList<QByteArray> keys = {dataFileKey().left(8),
                              textbookKey,
                              QByteArray::fromHex("0101010101010101"),
                              QByteArray::fromHex("fefefefefefefefe"),
                              QByteArray::fromHex("e0e0e0e0f1f1f1f1"),
                              QByteArray::fromHex("01fe01fe01fe01fe"),
                              QByteArray("12345678")};
    quint32 x = 2463534242u;
    for (int k = 0; k < 8; ++k) {
        QByteArray key(8, '\0');
        for (char &c : key) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        keys.append(key);
    }
    const QByteArray iv = QByteArray::fromHex("a1b2c3d4e5f60718");
    for (const QByteArray &key : keys)
        for (qsizetype blocks : {1, 2, 3, 17, 1000}) {
            QByteArray plain(8 * blocks, '\0');
            for (qsizetype i = 0; i < plain.size(); ++i)
                plain[i] = char(i * 37 + blocks + key.at(1));
            const auto expected = cryptAll(plain, true, key, iv, CRYPT_DES);
            ASSERT_TRUE(expected);
            const DesChain des(reinterpret_cast<const uint8_t *>(key.constData()));
            const auto *in = reinterpret_cast<const uint8_t *>(plain.constData());

            uint8_t chain[8];
            memcpy(chain, iv.constData(), 8);
            QByteArray out(plain.size(), '\0');
            des.cbcEncrypt(chain, in, reinterpret_cast<uint8_t *>(out.data()), size_t(out.size()));
            EXPECT_EQ(out, expected->left(plain.size())) << key.toHex().constData() << " " << blocks;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(chain), 8), out.right(8));

            // In place, in three calls: the chain goes on where each ended.
            memcpy(chain, iv.constData(), 8);
            QByteArray buffer = plain;
            auto *at = reinterpret_cast<uint8_t *>(buffer.data());
            const size_t first = size_t(8 * (blocks / 3));
            const size_t second = size_t(8 * (blocks / 2)) - first;
            des.cbcEncrypt(chain, at, at, first);
            des.cbcEncrypt(chain, at + first, at + first, second);
            des.cbcEncrypt(chain, at + first + second, at + first + second, size_t(buffer.size()) - first - second);
            EXPECT_EQ(buffer, out) << key.toHex().constData() << " " << blocks;
        }
}

TEST_F(Cipher, EncipheringStreamGivesTheLibrarysCipherAndDigest)
{
    // The MD5 padding takes one chunk or two (around 56 bytes in the last
    // chunk), the cipher padding a part or a whole block.
    const QByteArray iv = QByteArray::fromHex("0011223344556677");
    for (qsizetype n : {0, 1, 7, 8, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 70001}) {
        QByteArray plain(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            plain[i] = char(i * 11 + n);
        const auto expected = cryptAll(plain, true, dataFileKey(), iv, CRYPT_DES);
        ASSERT_TRUE(expected);
        // In pieces of whole chunks, the first in place.
        DesCbcStream stream(dataFileKey(), iv);
        QByteArray out(expected->size(), '\0');
        const qsizetype whole = n - n % DesCbcStream::kChunk;
        const qsizetype first = whole / 2 - whole / 2 % DesCbcStream::kChunk;
        memcpy(out.data(), plain.constData(), size_t(first));
        stream.encipher(out.constData(), first, out.data());
        stream.encipher(plain.constData() + first, whole - first, out.data() + first);
        const QByteArray digest = stream.finish(plain.constData() + whole, n - whole, out.data() + whole);
        EXPECT_EQ(out, *expected) << n;
        EXPECT_EQ(digest, md5OfData(plain)) << n;
    }
}

TEST_F(Cipher, TwoChainsSideBySideGiveTheBytesAndSumsOfEachAlone)
{
    // Chains of a chunk, of a piece the sums are taken in and of several
    // pieces and a part; one enciphered in place, the other into another
    // buffer; a second call goes on where the first ended.
    const DesChain des(reinterpret_cast<const uint8_t *>(dataFileKey().constData()));
    for (size_t n : {size_t(64), size_t(4096), size_t(3 * 4096 + 192)}) {
        QByteArray plain[2];
        uint8_t ivs[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 8, 7, 6, 5, 4, 3, 2}};
        QByteArray expected[2];
        quint32 expectedSums[2][4];
        for (int k = 0; k < 2; ++k) {
            plain[k] = QByteArray(qsizetype(2 * n), '\0');
            for (qsizetype i = 0; i < plain[k].size(); ++i)
                plain[k][i] = char(i * (k + 3) + qsizetype(n));
            uint8_t iv[8];
            memcpy(iv, ivs[k], 8);
            memcpy(expectedSums[k], md5steps::kInit, sizeof expectedSums[k]);
            expected[k] = QByteArray(plain[k].size(), '\0');
            des.cbcEncryptSumming(iv, reinterpret_cast<const uint8_t *>(plain[k].constData()),
                                  reinterpret_cast<uint8_t *>(expected[k].data()), 2 * n, expectedSums[k]);
        }
        QByteArray inPlace = plain[0];
        QByteArray apart(plain[1].size(), '\0');
        quint32 sums[2][4];
        memcpy(sums[0], md5steps::kInit, sizeof sums[0]);
        memcpy(sums[1], md5steps::kInit, sizeof sums[1]);
        for (size_t at : {size_t(0), n}) {
            auto *a = reinterpret_cast<uint8_t *>(inPlace.data()) + at;
            des.cbcEncryptSummingPair({ivs[0], a, a, sums[0]},
                                      {ivs[1], reinterpret_cast<const uint8_t *>(plain[1].constData()) + at,
                                       reinterpret_cast<uint8_t *>(apart.data()) + at, sums[1]},
                                      n);
        }
        EXPECT_EQ(inPlace, expected[0]) << n;
        EXPECT_EQ(apart, expected[1]) << n;
        EXPECT_EQ(memcmp(sums, expectedSums, sizeof sums), 0) << n;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(ivs[0]), 8), expected[0].right(8)) << n;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(ivs[1]), 8), expected[1].right(8)) << n;
    }
}

TEST_F(Cipher, SequencesEncipheredTogetherGiveTheLibrarysCipherAndDigest)
{
    // Lengths around the cipher's padding (a part or a whole block) and the
    // MD5's (one chunk or two), none, a chunk, the pieces of the sums and of
    // the hand-over and their parts; run in an order where each finds parts
    // of itself enciphered beside the ones before, or all of itself (the
    // second, wholly done beside the first, the longest), or none. Each with
    // its own IV, a short one padded with zeros. The cipher bytes come in
    // order, in pieces of whole chunks.
    const QList<qsizetype> lengths = {600001, 300000, 0, 1, 7, 8, 55, 56, 57, 63, 64, 65, 120, 4096, 4096 + 8,
                                      9000, 20000, 262144 + 13};
    QList<QByteArray> plain;
    QList<QByteArray> bytes;
    DesCbcBatch batch(dataFileKey());
    for (qsizetype n : lengths) {
        QByteArray p(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(i * 13 + n + plain.size());
        plain.append(p);
        bytes.append(p);
    }
    for (qsizetype j = 0; j < lengths.size(); ++j)
        EXPECT_EQ(batch.add(&bytes[j], QByteArray::number(j * 1000003)), j);
    for (qsizetype j = 0; j < lengths.size(); ++j) {
        QByteArray handed;
        const std::optional<QByteArray> digest = batch.run(j, [&](const char *data, qsizetype n) {
            EXPECT_TRUE(n % 64 == 0 || handed.size() + n == bytes[j].size()) << lengths[j];
            handed.append(data, n);
            return true;
        });
        const auto expected = cryptAll(plain[j], true, dataFileKey(), QByteArray::number(j * 1000003), CRYPT_DES);
        ASSERT_TRUE(expected && digest);
        EXPECT_EQ(handed, *expected) << lengths[j];
        EXPECT_EQ(bytes[j], *expected) << lengths[j];
        EXPECT_EQ(*digest, md5OfData(plain[j])) << lengths[j];
        // Each runs once.
        EXPECT_FALSE(batch.run(j, [](const char *, qsizetype) { return true; }));
    }

    // A piece refused ends the run without a digest.
    QByteArray refused = plain.last();
    DesCbcBatch other(dataFileKey());
    const qsizetype j = other.add(&refused, QByteArray());
    int pieces = 0;
    EXPECT_FALSE(other.run(j, [&](const char *, qsizetype) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
}

TEST_F(Cipher, DecipheringWhileSummingGivesTheBytesAndTheLibrarysDigest)
{
    // Deciphered in pieces as the data-file reader does: what the decipher
    // sums beside its rounds, the rest summed whole chunks at a time, the
    // padding's block last. Plain lengths around the MD5 padding (one chunk
    // or two) and the batches of blocks deciphered side by side; pieces of
    // one batch, several and all at once.
    const QByteArray iv = QByteArray::fromHex("0011223344556677");
    const qsizetype lengths[] = {0, 1, 55, 56, 57, 63, 64, 65, 2047, 2048, 2049, 4095, 4096, 4097, 10000, 70001};
    for (qsizetype n : lengths)
        for (qsizetype piece : {2048, 3 * 4096, 1 << 20}) {
            QByteArray plain(n, '\0');
            for (qsizetype i = 0; i < n; ++i)
                plain[i] = char(i * 13 + n);
            const auto cipher = cryptAll(plain, true, dataFileKey(), iv, CRYPT_DES);
            ASSERT_TRUE(cipher);
            QByteArray data = *cipher;
            const qsizetype length = data.size();
            const auto *bytes = reinterpret_cast<const uint8_t *>(data.data()); // its own copy
            CbcDecipher decipher(dataFileKey(), iv, CRYPT_DES);
            quint32 md5[4];
            memcpy(md5, md5steps::kInit, sizeof md5);
            qsizetype summed = 0;
            for (qsizetype done = 0; done < length;) {
                const qsizetype k = qMin(piece, length - done);
                ASSERT_EQ(summed, done);
                const qsizetype inRounds = decipher.runSumming(data.data() + done, k, md5);
                EXPECT_EQ(inRounds % 64, 0) << n << " " << piece;
                EXPECT_LE(inRounds, qMax<qsizetype>(0, k - 8)) << "never the padding's block";
                summed += inRounds;
                done += k;
                const qsizetype upTo = qMin(done, length - 8) & ~qsizetype(63);
                if (upTo > summed) {
                    md5steps::addChunks(md5, bytes + summed, size_t(upTo - summed));
                    summed = upTo;
                }
            }
            EXPECT_EQ(decipher.plainLength(data.constData() + length, length), n);
            EXPECT_EQ(data.left(n), plain) << n << " " << piece;
            const qsizetype whole = (n - summed) & ~qsizetype(63);
            md5steps::addChunks(md5, bytes + summed, size_t(whole));
            summed += whole;
            EXPECT_EQ(md5steps::finish(md5, bytes + summed, int(n - summed), quint64(n)), md5OfData(plain))
                << n << " " << piece;
        }
    // Other ciphers leave all the summing to the caller.
    QByteArray block(16, '\0');
    quint32 md5[4] = {};
    EXPECT_EQ(CbcDecipher(dataFileKey(), iv, CRYPT_AES128).runSumming(block.data(), block.size(), md5), 0);
}
