/*
 * Converts the header to and from its 64 file bytes field by field in little-endian order, so
 * struct padding never matters; decoding only reads the checksum and leaves comparing it to the
 * caller.
 */
#include "core/recordfile/FileHeader.h"

#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"

namespace orv {

QByteArray FileHeader::encode() const
{
    // Zero fill settles bytes 8-19 and 53-59, which no field covers but the checksum does.
    QByteArray b(kSize, '\0');
    char *p = b.data();
    le::put32(p + kType, type);
    le::put32(p + kVersion, quint32(version));
    for (int i = 0; i < 4; ++i) {
        char *e = p + kLegacy + i * kLegacyEntrySize;
        le::put32(e, legacy[i].count);
        le::put16(e + 4, quint16(legacy[i].sortKey));
        le::put16(e + 6, legacy[i].struct_size);
    }
    p[kArchiverKind] = char(archiverKind);
    // Comes last because it sums the 15 words before offset 60.
    le::put32(p + kChecksum, headerChecksum(p, kChecksum));
    return b;
}

FileHeader FileHeader::decode(const QByteArray &b)
{
    FileHeader h;
    // Too short a buffer gives the default header, type 0.
    if (b.size() < kSize)
        return h;
    const char *p = b.constData();
    h.type = le::u32(p + kType);
    h.version = qint32(le::u32(p + kVersion));
    for (int i = 0; i < 4; ++i) {
        const char *e = p + kLegacy + i * kLegacyEntrySize;
        h.legacy[i].count = le::u32(e);
        h.legacy[i].sortKey = qint16(le::u16(e + 4));
        h.legacy[i].struct_size = le::u16(e + 6);
    }
    h.archiverKind = quint8(p[kArchiverKind]);
    h.checksum = le::u32(p + kChecksum);
    return h;
}

quint32 headerChecksum(const char *data, qint64 byteLength)
{
    quint32 sum = recordformat::kChecksumSeed;
    const qint64 n = byteLength / 4;
    // With n = 15 the XOR operand falls from 16 + addend to 2 + addend, so word order counts.
    for (qint64 k = 0; k < n; ++k)
        sum += le::u32(data + 4 * k) ^ quint32(n - k + 1 + recordformat::kChecksumAddend);
    return sum;
}

} // namespace orv
