#include "core/recordfile/BlockHeader.h"
#include "core/recordfile/FileHeader.h"
#include "core/recordfile/RecordFileFormat.h"

#include <gtest/gtest.h>

using namespace orv;
namespace rf = orv::recordformat;

// Changing any of these numbers makes every data file written so far
// unreadable. The golden file of RecordFileTest pins their use as well.
TEST(FormatConstants, ArePinned)
{
    EXPECT_EQ(rf::kChecksumSeed, 0x4F725669u);
    EXPECT_EQ(rf::kChecksumAddend, 0x13579BDFu);
    EXPECT_EQ(rf::kPackMask, 0x5A3C);
    EXPECT_EQ(rf::kPackEscape, 0x9E71);
    EXPECT_EQ(rf::kMagicPacked, 0xE4D29D43u);
    EXPECT_EQ(rf::kMagicPackedNoSum, 0xD7B21F96u);
    EXPECT_EQ(rf::kTagBuchungen, 0x51656C42u);
    EXPECT_EQ(rf::kTagPexo, 0x5065786Fu);
    EXPECT_EQ(FileHeader::kSize, 64);
    EXPECT_EQ(BlockHeader::kSize, 1024);
}

TEST(FormatConstants, KindTagIsStoredByteReversed)
{
    FileHeader h;
    h.type = rf::kTagBuchungen;
    h.version = 0x0F050000;
    const QByteArray b = h.encode();
    EXPECT_EQ(b.left(4), QByteArray("BleQ"));
    EXPECT_EQ(b.mid(4, 4), QByteArray("\x00\x00\x05\x0F", 4));
    EXPECT_EQ(FileHeader::decode(b).type, rf::kTagBuchungen);
}

TEST(FormatConstants, HeaderChecksum)
{
    EXPECT_EQ(headerChecksum("abc", 3), rf::kChecksumSeed);
    const char zeros[8] = {};
    // n = 2: seed + (0 ^ (3 + addend)) + (0 ^ (2 + addend))
    EXPECT_EQ(headerChecksum(zeros, 8), quint32(rf::kChecksumSeed + 3 + rf::kChecksumAddend + 2 + rf::kChecksumAddend));
}
