#pragma once
// The 320-byte article record of files written before the dictionary era
// (slot 2). Only the fields the one-time conversion reads are described;
// each is little-endian.

#include "core/recordfile/LittleEndian.h"

#include <QByteArray>

namespace orv::legacyartikel {

inline constexpr qsizetype kSize = 320;
inline constexpr qsizetype kDeletedByte = 5; // bit 0x04: deleted
inline constexpr quint8 kDeletedBit = 0x04;
inline constexpr qsizetype kFlags = 6; // u16
inline constexpr quint16 kFlagNetto = 0x0001, kFlagNoRabatt = 0x0008, kFlagEuro = 0x0020, kFlagInaktiv = 0x0100;
inline constexpr qsizetype kLink = 8;     // u32
inline constexpr qsizetype kMwstIdx = 88; // u16
inline constexpr qsizetype kPos = 150;    // i32
inline constexpr qsizetype kDicIdx = 306; // i32: index in "ArtikelArray"

static_assert(kDeletedByte < kFlags && kFlags + 2 <= kLink && kLink + 4 <= kMwstIdx);
static_assert(kMwstIdx + 2 <= kPos && kPos + 4 <= kDicIdx && kDicIdx + 4 <= kSize);

// Record i of the bytes (the caller checks i against the record count).
inline char *record(QByteArray &bytes, qsizetype i) { return bytes.data() + i * kSize; }

} // namespace orv::legacyartikel
