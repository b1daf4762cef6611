#pragma once
// The 64-byte header at the start of every data file, with its checksum.

#include <QByteArray>
#include <array>

namespace orv {

struct LegacyEntry {
    quint32 count = 0;
    qint16 sortKey = 0;
    quint16 struct_size = 0;
};

struct FileHeader {
    static constexpr int kSize = 64;
    // Field offsets.
    static constexpr int kType = 0, kVersion = 4, kLegacy = 20, kLegacyEntrySize = 8, kArchiverKind = 52,
                         kChecksum = 60;
    static_assert(kVersion == kType + 4 && kLegacy + 4 * kLegacyEntrySize == kArchiverKind);
    static_assert(kChecksum + 4 == kSize && kArchiverKind + 1 + 7 == kChecksum);

    quint32 type = 0;
    qint32 version = 0;
    std::array<LegacyEntry, 4> legacy{};
    quint8 archiverKind = 0; // 1: keyed archive in the dictionary block
    quint32 checksum = 0;    // as read; encode() computes it

    QByteArray encode() const;
    // Reads the fields of exactly kSize bytes.
    static FileHeader decode(const QByteArray &bytes);
};

// seed + sum over the n = len/4 words of word[k] XOR (n - k + 1 + addend);
// fewer than 4 bytes give the seed.
quint32 headerChecksum(const char *data, qint64 byteLength);

} // namespace orv
