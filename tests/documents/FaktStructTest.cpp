/*
 * Pins down the byte layout of FaktStruct, so that records keep their meaning from one build to
 * the next. Values are written through the accessors and then read twice, by the matching getter
 * and as raw bytes, because a setter and getter sharing the same wrong offset would agree with
 * each other. Filling the record with known bytes beforehand makes a write outside a field
 * visible.
 */
#include "documents/FaktStruct.h"

#include <QRandomGenerator>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <span>

using namespace orv;

namespace {
// Reads `width` bytes little-endian at `offset`.
quint64 rawAt(const FaktStruct &r, int offset, int width)
{
    // Starts with the highest byte and shifts it up: the bytes 34 12 give 0x1234. The result does
    // not depend on the byte order of the machine running the test.
    quint64 v = 0;
    for (int b = width - 1; b >= 0; --b)
        v = (v << 8) | quint8(r.bytes()[offset + b]);
    return v;
}
} // namespace

// Every accessor writes exactly its bytes at its offset, little-endian, and
// reads back what it wrote; the bytes around it stay as they were.
TEST(FaktStruct, EachFieldSitsAtItsOffsetLittleEndian)
{
    // A row ties a field to its place. The sentinels also settle the sign: fStatus must return -1,
    // while dateOld must return 0xBEEF as a positive number.
    struct Field {
        const char *name;
        int offset;
        int width;
        std::function<void(FaktStruct &)> write;
        std::function<qint64(const FaktStruct &)> read;
        qint64 sentinel;
    };
    const Field fields[] = {
        {"disp", 0, 4, [](FaktStruct &r) { r.setDisp(-2); }, [](const FaktStruct &r) { return r.disp(); }, -2},
        {"bit", 4, 2, [](FaktStruct &r) { r.setBit(0x8401); }, [](const FaktStruct &r) { return r.bit(); }, 0x8401},
        {"f_link", 8, 4, [](FaktStruct &r) { r.setF_link(0x02000031); }, [](const FaktStruct &r) { return r.f_link(); },
         0x02000031},
        {"remind_date_old", 14, 2, [](FaktStruct &r) { r.setRemind_date_old(44000); },
         [](const FaktStruct &r) { return r.remind_date_old(); }, 44000},
        {"dateOld[0]", 16, 2, [](FaktStruct &r) { r.setDateOld(0, 0x1234); },
         [](const FaktStruct &r) { return r.dateOld(0); }, 0x1234},
        {"dateOld[12]", 40, 2, [](FaktStruct &r) { r.setDateOld(12, 0xBEEF); },
         [](const FaktStruct &r) { return r.dateOld(12); }, 0xBEEF},
        {"fFakt_nr", 44, 4, [](FaktStruct &r) { r.setFFakt_nr(123456); },
         [](const FaktStruct &r) { return r.fFakt_nr(); }, 123456},
        {"fPersLink", 48, 4, [](FaktStruct &r) { r.setFPersLink(0x01000007); },
         [](const FaktStruct &r) { return r.fPersLink(); }, 0x01000007},
        {"fBuch_nr", 52, 4, [](FaktStruct &r) { r.setFBuch_nr(77); }, [](const FaktStruct &r) { return r.fBuch_nr(); },
         77},
        {"f_bit", 84, 2, [](FaktStruct &r) { r.setF_bit(0x4111); }, [](const FaktStruct &r) { return r.f_bit(); },
         0x4111},
        {"fStatus", 86, 2, [](FaktStruct &r) { r.setFStatus(-1); }, [](const FaktStruct &r) { return r.fStatus(); },
         -1},
        {"fRab_proz_old", 88, 2, [](FaktStruct &r) { r.setFRab_proz_old(-250); },
         [](const FaktStruct &r) { return r.fRab_proz_old(); }, -250},
        {"fZahlartLink", 92, 4, [](FaktStruct &r) { r.setFZahlartLink(3); },
         [](const FaktStruct &r) { return r.fZahlartLink(); }, 3},
        {"fSum_netto", 96, 8, [](FaktStruct &r) { r.setFSum_netto(-123456789012LL); },
         [](const FaktStruct &r) { return r.fSum_netto(); }, -123456789012LL},
        {"fSum_brutto", 112, 8, [](FaktStruct &r) { r.setFSum_brutto(0x0102030405060708LL); },
         [](const FaktStruct &r) { return r.fSum_brutto(); }, 0x0102030405060708LL},
        {"fDicIdx", 186, 4, [](FaktStruct &r) { r.setFDicIdx(0x00ABCDEF); },
         [](const FaktStruct &r) { return r.fDicIdx(); }, 0x00ABCDEF},
        {"fRech_nr", 230, 4, [](FaktStruct &r) { r.setFRech_nr(2026001); },
         [](const FaktStruct &r) { return r.fRech_nr(); }, 2026001},
        {"f_bit2", 238, 2, [](FaktStruct &r) { r.setF_bit2(0x0068); }, [](const FaktStruct &r) { return r.f_bit2(); },
         0x0068},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        FaktStruct r;
        // A pattern other than zero, so that a setter wrongly clearing a neighbouring byte is
        // noticed as well.
        std::memset(r.bytes(), 0xA5, sizeof r);
        f.write(r);
        EXPECT_EQ(f.read(r), f.sentinel);
        // A negative sentinel is cut to the field's width before comparing: -2 in four bytes is
        // 0xFFFFFFFE. Eight bytes are handled apart because shifting a 64-bit value by 64 is
        // undefined.
        const quint64 mask = f.width == 8 ? ~quint64(0) : (quint64(1) << (8 * f.width)) - 1;
        EXPECT_EQ(rawAt(r, f.offset, f.width), quint64(f.sentinel) & mask);
        for (int b = 0; b < int(sizeof r); ++b)
            if (b < f.offset || b >= f.offset + f.width) {
                // Stops at the first changed byte; its number tells which neighbour was hit.
                ASSERT_EQ(quint8(r.bytes()[b]), 0xA5) << "byte " << b;
            }
    }
}

// The named flags are the bits of their words; a kind is compared signed
// and dates outside the 14 slots neither read nor write.
TEST(FaktStruct, FlagsAndBounds)
{
    FaktStruct r;
    r.setDeleted(true);
    r.setMark(true);
    r.setRemindOld(true);
    EXPECT_EQ(r.bit(), 0x0400 | 0x8000 | 0x2000);
    r.setMark(false);
    // Clearing the mark takes away 0x8000 and leaves the other two bits standing.
    EXPECT_EQ(r.bit(), 0x0400 | 0x2000);
    r.setFlag(kBankx, true);
    r.setFlag(kErledigt, true);
    EXPECT_EQ(r.f_bit(), 0x4001);
    r.setFlag2(kSubSkonto, true);
    r.setFlag2(kArtChanged, true);
    r.setFlag2(kLagerAdd, true);
    // 0x40 + 0x20 + 0x08: three separate bits, set one after another without disturbing each
    // other.
    EXPECT_EQ(r.f_bit2(), 0x0068);
    r.setFStatus(qint16(0xFFFF));
    EXPECT_LT(r.fStatus(), 0);
    // The slots are two bytes wide and start at byte 16, so slot 14 would lie at 16 + 28 = 44, the
    // start of fFakt_nr, and slot -1 at 14, on remind_date_old. The setter has to ignore both.
    r.setDateOld(14, 99);
    r.setDateOld(-1, 99);
    EXPECT_EQ(r.dateOld(14), 0);
    EXPECT_EQ(rawAt(r, 44, 4), 0u); // nothing spilled into fFakt_nr
}

// Reserved bytes are carried through every accessor write untouched.
TEST(FaktStruct, RandomReservedBytesSurviveFieldWrites)
{
    FaktStruct r;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator rng(20260314);
    for (char &c : std::span<char>(r.bytes(), sizeof r))
        c = char(rng.bounded(256));
    FaktStruct before = r;
    // Writing a field's own value back must leave the whole record as it was, reserved bytes
    // included.
    r.setFFakt_nr(r.fFakt_nr());
    r.setFDicIdx(9);
    r.setF_bit2(r.f_bit2() | kLagerAdd);
    // The copy gets the same two changes, so the comparison covers the full record without having
    // to leave out the bytes meant to differ.
    before.setFDicIdx(9);
    before.setF_bit2(before.f_bit2() | kLagerAdd);
    EXPECT_EQ(std::memcmp(r.bytes(), before.bytes(), sizeof r), 0);
}
