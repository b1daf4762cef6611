#pragma once
// The fixed numbers of the data-file format. Changing any of them makes
// every data file written so far unreadable: docs/file-formats.md
// describes them and a golden-file test pins them.

#include <QtGlobal>

namespace orv::recordformat {

// A kind tag: four characters in a u32 whose most significant byte is the
// first character; written little-endian, so 'QelB' lies in the file as
// the bytes B, l, e, Q.
constexpr quint32 kindTag(const char (&s)[5])
{
    return quint32(quint8(s[0])) << 24 | quint32(quint8(s[1])) << 16 | quint32(quint8(s[2])) << 8 |
           quint32(quint8(s[3]));
}

inline constexpr quint32 kTagBuchungen = kindTag("QelB");
inline constexpr quint32 kTagPersonen = kindTag("QelK");
inline constexpr quint32 kTagArtikel = kindTag("QelA");
inline constexpr quint32 kTagFaktur = kindTag("QelF");
inline constexpr quint32 kTagPexo = kindTag("Pexo");
inline constexpr quint32 kCreator = kindTag("OrVi");

// Header checksum: seed + sum of word[k] XOR (n - k + 1 + addend), mod 2^32.
inline constexpr quint32 kChecksumSeed = 0x4F725669;
inline constexpr quint32 kChecksumAddend = 0x13579BDF;

// Word packer: mask M and escape word E (E XOR M != 0).
inline constexpr quint16 kPackMask = 0x5A3C;
inline constexpr quint16 kPackEscape = 0x9E71;
static_assert((kPackMask ^ kPackEscape) != 0);

inline constexpr quint32 kMagicPacked = 0xE4D29D43;      // packed, with word sum
inline constexpr quint32 kMagicPackedNoSum = 0xD7B21F96; // packed, without word sum (read only)
inline constexpr int kPackedHeadSize = 12;
inline constexpr int kMaxRun = 65535;

// Files of this version or later carry a block header before every block
// and have the fixed-asset block.
inline constexpr qint64 kBlockHeaderVersion = 1601;

} // namespace orv::recordformat
