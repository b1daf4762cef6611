/*
 * Translates a block header between its fields and a fixed run of kSize bytes. Both directions use
 * the same offset constants, so a change to one must be matched in the other.
 */
#include "core/recordfile/BlockHeader.h"

#include "core/recordfile/LittleEndian.h"

#include <cstring>

namespace orv {

QByteArray BlockHeader::encode() const
{
    QByteArray b(kSize, '\0');
    char *p = b.data();
    le::put32(p + kCount, count);
    le::put32(p + kStructSize, struct_size);
    le::put32(p + kSortKey, quint32(sortKey));
    le::put16(p + kSortDescending, sortDescending);
    p[kCryptType] = char(crypt_type);
    le::put32(p + kCipherLength, cipherLength);
    // Copies at most 16 bytes; a shorter or empty md5 leaves the rest of its field zero from the
    // fill above.
    memcpy(p + kMd5, md5.left(16).constData(), size_t(qMin<qsizetype>(16, md5.size())));
    le::put64(p + kIv, iv);
    return b;
}

BlockHeader BlockHeader::decode(const QByteArray &b)
{
    BlockHeader h;
    // Short input gives the default header, with count 0 and an empty md5.
    if (b.size() < kSize)
        return h;
    const char *p = b.constData();
    h.count = le::u32(p + kCount);
    h.struct_size = le::u32(p + kStructSize);
    h.sortKey = qint32(le::u32(p + kSortKey));
    h.sortDescending = le::u16(p + kSortDescending);
    h.crypt_type = quint8(p[kCryptType]);
    h.cipherLength = le::u32(p + kCipherLength);
    h.md5 = b.mid(kMd5, 16);
    h.iv = le::u64(p + kIv);
    h.ivTail = b.mid(kReserved, 8);
    return h;
}

} // namespace orv
