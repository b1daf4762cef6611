#pragma once
// One account's fixed record: 96 bytes, little-endian, the layout of the
// accounts block of the file "Buchungen". Named here are only the fields
// the bookings made from documents read (flags, kind, VAT slot,
// dictionary, Link);
// the other bytes are kept as read.

#include "core/recordfile/LittleEndian.h"

#include <QtGlobal>
#include <array>

namespace orv {

namespace kontofield {
inline constexpr int kBit = 4;       // u16 record flags (0x0400 deleted)
inline constexpr int kUmstSatz = 26; // u16 VAT slot proposed for bookings
inline constexpr int kB = 28;        // u16 account flags
inline constexpr int kDicIdx = 60;   // i32 index into "KontoArray"
inline constexpr int kLink = 92;     // i32 the account's Link
inline constexpr int kSize = 96;
} // namespace kontofield

// `b`
inline constexpr quint16 kKontoHide = 0x0100;
inline constexpr quint16 kKontoGeld = 0x1000;     // money account; clear: counter account
inline constexpr quint16 kKontoEinnahme = 0x4000; // income account

class KontoStruct {
public:
    bool deleted() const { return le::u16(at(kontofield::kBit)) & 0x0400; }
    quint16 umst_satz() const { return le::u16(at(kontofield::kUmstSatz)); }
    void setUmst_satz(quint16 v) { le::put16(at(kontofield::kUmstSatz), v); }
    quint16 b() const { return le::u16(at(kontofield::kB)); }
    void setB(quint16 v) { le::put16(at(kontofield::kB), v); }
    qint32 kDicIdx() const { return qint32(le::u32(at(kontofield::kDicIdx))); }
    void setKDicIdx(qint32 v) { le::put32(at(kontofield::kDicIdx), quint32(v)); }
    qint32 ktoLink() const { return qint32(le::u32(at(kontofield::kLink))); }
    void setKtoLink(qint32 v) { le::put32(at(kontofield::kLink), quint32(v)); }

private:
    const char *at(int offset) const { return raw_.data() + offset; }
    char *at(int offset) { return raw_.data() + offset; }
    std::array<char, kontofield::kSize> raw_{};
};

static_assert(sizeof(KontoStruct) == kontofield::kSize, "an account record is 96 bytes");
static_assert(alignof(KontoStruct) == 1, "records lie back to back in the store's bytes");
static_assert(kontofield::kLink + 4 == kontofield::kSize);

} // namespace orv
