/*
 * Checks the byte format of sync blocks and the cryptography laid over it, on byte arrays alone,
 * without sockets or stations. The first tests encode a header, cut blocks out of a raw buffer and
 * compare 32-bit header times. The later ones seal a payload, pass the result through the same
 * cutter and open it again, then check pairing codes and derived keys. The cutter's cases use
 * plain, unsealed blocks, since cutting needs no key.
 */
#include "sync/SyncBlock.h"
#include "sync/SyncCrypto.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QByteArray block(quint32 bef, const QByteArray &payload, quint32 recId = 0x0100002A)
{
    // Length and checksum come from the payload itself, so that cutBlock accepts the block; a case
    // that wants damage changes the bytes afterwards.
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = recId;
    h.len = quint32(payload.size());
    h.checksum = payloadChecksum(payload);
    return encodeHeader(h) + payload;
}

const QByteArray key(kSyncKeyBytes, '\x5A');

} // namespace

TEST(SyncBlock, HeaderIsEightLittleEndianWords)
{
    SyncBlockHeader h;
    h.bef = 0x30400 + 4;
    h.recId = 0x01000007;
    h.changetime = 0xFFFFFFFF;
    h.fileId = 0x12345678;
    h.sendtime = 3;
    h.checksum = 0x80;
    h.len = 8;
    const QByteArray bytes = encodeHeader(h);
    ASSERT_EQ(bytes.size(), 32);
    // Literal bytes catch a change made alike in encoder and decoder, which the round trip below
    // would miss. For example, bef 0x30404 must appear as 04 04 03 00, lowest byte first.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("AB744AD6"));
    EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("04040300"));
    EXPECT_EQ(bytes.mid(16, 4), QByteArray::fromHex("78563412"));
    EXPECT_EQ(bytes.mid(28, 4), QByteArray::fromHex("08000000"));
    const SyncBlockHeader back = decodeHeader(bytes);
    EXPECT_EQ(back.bef, h.bef);
    EXPECT_EQ(back.changetime, h.changetime);
    EXPECT_EQ(back.fileId, h.fileId);
    // An answer's code is the data block's code plus the result, so 0x30404 is an answer and
    // 0x30400 is not.
    EXPECT_TRUE(isAnswerBef(back.bef));
    EXPECT_FALSE(isAnswerBef(0x30400));
    EXPECT_EQ(syncResultText(0x30400 + 5), QStringLiteral("Dialog ist offen"));
    EXPECT_EQ(syncResultText(0x30400 + 4), QStringLiteral("Ziel ist neuer"));
}

// The cutter over one buffer: junk, partial starts, whole blocks, limits.
TEST(SyncBlock, CutBlockFindsTheNextWholeBlock)
{
    const QByteArray one = block(0x30200, QByteArray(40, 'x'));
    struct Case {
        const char *name;
        QByteArray buffer;
        CutBlock::Kind kind;
        // consumed counts the bytes the caller can drop, skipped the junk among them. With 10 junk
        // bytes and the first 3 of a block both are 10: the 3 stay, as the rest may still arrive.
        qsizetype consumed, skipped;
    } cases[] = {
        {"whole block", one, CutBlock::Block, one.size(), 0},
        {"header only", one.left(32), CutBlock::NeedMore, 0, 0},
        {"less than a header", one.left(20), CutBlock::NeedMore, 0, 0},
        {"5 junk bytes first", QByteArray("\x01\x02\x03\x04\x05", 5) + one, CutBlock::Block, 5 + one.size(), 5},
        {"a lone AB is junk", QByteArray("\xAB\x74\x4A\x00", 4) + one, CutBlock::Block, 4 + one.size(), 4},
        {"start cut off at the end", QByteArray(10, 'j') + one.left(3), CutBlock::NeedMore, 10, 10},
        {"only junk", QByteArray(50, 'j'), CutBlock::NeedMore, 50, 50},
        {"start 30 bytes before the end", QByteArray(10, 'j') + one.left(30), CutBlock::NeedMore, 10, 10},
        {"two blocks: the first", one + one, CutBlock::Block, one.size(), 0},
    };
    for (const Case &c : cases) {
        const CutBlock cut = cutBlock(c.buffer);
        EXPECT_EQ(cut.kind, c.kind) << c.name;
        EXPECT_EQ(cut.consumed, c.consumed) << c.name;
        EXPECT_EQ(cut.skipped, c.skipped) << c.name;
    }

    QByteArray bad = one;
    // Byte 40 is the ninth of the payload, behind the 32 header bytes; turning x into y raises the
    // byte sum by one. All 72 bytes are still consumed, so that reading can go on behind the
    // damaged block.
    bad[40] = 'y';
    EXPECT_EQ(cutBlock(bad).kind, CutBlock::BadChecksum);
    EXPECT_EQ(cutBlock(bad).consumed, bad.size());

    // A header that claims more than the limit: nothing waits for it.
    SyncBlockHeader huge;
    huge.bef = 0x30200;
    huge.len = quint32(kSyncBlockMax - kSyncHeaderSize + 1);
    const CutBlock tooLong = cutBlock(encodeHeader(huge));
    EXPECT_EQ(tooLong.kind, CutBlock::TooLong);
    // Added to the 32 header bytes in 32-bit arithmetic, this length would wrap to 31 and pass for
    // a tiny block.
    huge.len = 0xFFFFFFFF;
    EXPECT_EQ(cutBlock(encodeHeader(huge)).kind, CutBlock::TooLong);
    // Exactly at the limit the block is still allowed, so the cutter waits for its payload.
    huge.len = quint32(kSyncBlockMax - kSyncHeaderSize);
    EXPECT_EQ(cutBlock(encodeHeader(huge)).kind, CutBlock::NeedMore);
}

TEST(SyncBlock, HeaderTimesCompareAcrossThe2040Wrap)
{
    // This lies 6 s short of the wrap and the next time 14 s past it, so the header words are
    // 4294967290 and 14; their signed difference must still be 20.
    const Seconds1904 before = secondsOfDate(Date::fromDateTime(QDateTime(QDate(2040, 2, 6), QTime(6, 28, 10))));
    const Seconds1904 after = before + 20;                // past 06:28:16, where 32 bits wrap
    EXPECT_GT(toHeaderTime(before), toHeaderTime(after)); // the raw words wrapped
    EXPECT_EQ(headerTimeDiff(toHeaderTime(after), toHeaderTime(before)), 20);
    EXPECT_EQ(headerTimeDiff(toHeaderTime(before), toHeaderTime(after)), -20);
    // A header word alone does not tell which 32-bit span it belongs to; the second argument, a
    // full time close by, settles it.
    EXPECT_EQ(fromHeaderTime(toHeaderTime(after), before), after);
    // With word and reference on the same side of the wrap, no span may be added.
    const Seconds1904 newYear2039 = secondsOfDate(Date::fromDateTime(QDateTime(QDate(2039, 12, 31), QTime(12, 0))));
    EXPECT_EQ(fromHeaderTime(toHeaderTime(newYear2039), newYear2039 + 3600), newYear2039);
}

TEST(SyncCrypto, SealedBlocksOpenOnlyUnchangedAndWithTheirKey)
{
    SyncBlockHeader h;
    h.bef = 0x30400;
    h.recId = 0x0200000B;
    h.sendtime = 1234;
    const QByteArray plain("Datensatz");
    const QByteArray wire = sealBlock(key, counterNonce(7), h, plain);
    ASSERT_EQ(wire.size(), 32 + plain.size() + kSealOverhead);
    const CutBlock cut = cutBlock(wire);
    ASSERT_EQ(cut.kind, CutBlock::Block); // the checksum is the byte sum of the sealed bytes
    EXPECT_EQ(openBlock(key, cut.header, cut.payload), plain);
    // The counter is read without the key, as the nonce stands in clear at the front of the sealed
    // payload.
    EXPECT_EQ(nonceCounter(cut.payload), 7u);

    EXPECT_FALSE(openBlock(QByteArray(kSyncKeyBytes, '\x5B'), cut.header, cut.payload)) << "another key";
    SyncBlockHeader otherRecord = cut.header;
    // Key and payload stay as they were, so only the changed header can cause the refusal.
    otherRecord.recId = 0x0200000C;
    EXPECT_FALSE(openBlock(key, otherRecord, cut.payload)) << "the header is bound to the payload";
    QByteArray forged = cut.payload.toByteArray();
    forged[kSealNonceBytes] = char(forged[kSealNonceBytes] ^ 1);
    EXPECT_FALSE(openBlock(key, cut.header, forged)) << "a changed byte";
    EXPECT_FALSE(openBlock(key, cut.header, cut.payload.first(10))) << "too short";

    // An answer: 4 zero bytes.
    const QByteArray ping = sealBlock(key, counterNonce(1), SyncBlockHeader{}, QByteArray(4, '\0'));
    EXPECT_EQ(ping.size(), 32 + 4 + kSealOverhead);
}

TEST(SyncCrypto, PairingCodeRoundTripsAndForgivesTyping)
{
    const QByteArray secret = newSyncSecret();
    ASSERT_EQ(secret.size(), kSyncSecretBytes);
    EXPECT_NE(newSyncSecret(), secret);
    const QString code = pairingCode(secret);
    EXPECT_EQ(code.size(), 32 + 7);
    EXPECT_EQ(code.count(u'-'), 7);
    EXPECT_EQ(parsePairingCode(code), secret);
    // Lower case comes first, so that the replacement below finds each letter O the code may hold.
    QString typed = code.toLower();
    typed.replace(u'-', u' ');
    typed.replace(u'o', u'0');
    EXPECT_EQ(parsePairingCode(typed), secret);
    // The last of these keeps the right length of 39, so it must be refused for its character and
    // not for its size.
    for (const QString &bad : {QString(), code.left(20), code + QStringLiteral("A"), code.left(38) + u'!'})
        EXPECT_FALSE(parsePairingCode(bad)) << bad.toStdString();

    // Keys for different purposes and connections differ.
    EXPECT_NE(deriveSyncKey(secret, "status"), deriveSyncKey(secret, "proof"));
    // Same secret and same label: the last argument alone must change the key.
    EXPECT_NE(deriveSyncKey(secret, "c", "ab"), deriveSyncKey(secret, "c", "ac"));
    EXPECT_EQ(deriveSyncKey(secret, "status").size(), kSyncKeyBytes);
}
