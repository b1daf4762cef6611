#pragma once
// One booking's fixed record (also the record of a recurring booking): 96
// bytes, little-endian, the layout of the bookings block of the file
// "Buchungen" and of the bookings sent to other stations. The booking's
// texts live in its dictionary in "BuchArray" (named by `dicIdx`). Bytes
// without a named field are kept exactly as read.

#include "core/recordfile/LittleEndian.h"
#include "core/time/TimeBase.h"

#include <QtGlobal>
#include <array>

namespace orv {

namespace buchfield {
inline constexpr int kDisp = 0;        // i32: row n of the journal shows record disp[n]
inline constexpr int kBit = 4;         // u16 record flags
inline constexpr int kFaktLink = 8;    // i32 Link of the document booked
inline constexpr int kDate = 16;       // u16 day of the booking
inline constexpr int kUmst = 22;       // i16 VAT rate contained in the gross amount
inline constexpr int kBBit = 26;       // u16 booking flags
inline constexpr int kBuchNr = 32;     // i32 booking number
inline constexpr int kWertBrutto = 48; // i64 gross amount
inline constexpr int kGeldLink = 72;   // i32 money account ("Von")
inline constexpr int kGegenLink = 76;  // i32 counter account ("Nach")
inline constexpr int kDicIdx = 84;     // i32 index into "BuchArray"
inline constexpr int kLink = 88;       // i32 the booking's Link
inline constexpr int kSize = 96;
} // namespace buchfield

inline constexpr quint16 kBuchDeleted = 1u << 10;
inline constexpr quint16 kBuchMark = 1u << 15;
// `b_bit`
inline constexpr quint16 kBuchEuro = 1u << 1;

class BuchStruct {
public:
    quint16 bit() const { return le::u16(at(buchfield::kBit)); }
    void setBit(quint16 v) { le::put16(at(buchfield::kBit), v); }
    bool deleted() const { return bit() & kBuchDeleted; }
    qint32 b_faktLink() const { return i32(buchfield::kFaktLink); }
    void setB_faktLink(qint32 v) { put32(buchfield::kFaktLink, v); }
    DayNumber date() const { return le::u16(at(buchfield::kDate)); }
    void setDate(DayNumber v) { le::put16(at(buchfield::kDate), v); }
    qint16 umst() const { return qint16(le::u16(at(buchfield::kUmst))); }
    void setUmst(qint16 v) { le::put16(at(buchfield::kUmst), quint16(v)); }
    bool euro() const { return le::u16(at(buchfield::kBBit)) & kBuchEuro; }
    void setEuro(bool on)
    {
        const quint16 b = le::u16(at(buchfield::kBBit));
        le::put16(at(buchfield::kBBit), on ? b | kBuchEuro : b & ~kBuchEuro);
    }
    qint32 buch_nr() const { return i32(buchfield::kBuchNr); }
    void setBuch_nr(qint32 v) { put32(buchfield::kBuchNr, v); }
    qint64 wert_brutto() const { return qint64(le::u64(at(buchfield::kWertBrutto))); }
    void setWert_brutto(qint64 v) { le::put64(at(buchfield::kWertBrutto), quint64(v)); }
    qint32 geldLinkNew() const { return i32(buchfield::kGeldLink); }
    void setGeldLinkNew(qint32 v) { put32(buchfield::kGeldLink, v); }
    qint32 gegenLinkNew() const { return i32(buchfield::kGegenLink); }
    void setGegenLinkNew(qint32 v) { put32(buchfield::kGegenLink, v); }
    qint32 dicIdx() const { return i32(buchfield::kDicIdx); }
    void setDicIdx(qint32 v) { put32(buchfield::kDicIdx, v); }
    qint32 b_link() const { return i32(buchfield::kLink); }
    void setB_link(qint32 v) { put32(buchfield::kLink, v); }

private:
    const char *at(int offset) const { return raw_.data() + offset; }
    char *at(int offset) { return raw_.data() + offset; }
    qint32 i32(int offset) const { return qint32(le::u32(at(offset))); }
    void put32(int offset, qint32 v) { le::put32(at(offset), quint32(v)); }

    std::array<char, buchfield::kSize> raw_{};
};

static_assert(sizeof(BuchStruct) == buchfield::kSize, "a booking record is 96 bytes");
static_assert(alignof(BuchStruct) == 1, "records lie back to back in the store's bytes");
static_assert(buchfield::kLink + 4 <= buchfield::kSize && buchfield::kWertBrutto % 8 == 0);

} // namespace orv
