#pragma once
// The 1024-byte header in front of every block of a data file.

#include <QByteArray>

namespace orv {

struct BlockHeader {
    static constexpr int kSize = 1024;
    static constexpr int kCount = 0, kStructSize = 4, kSortKey = 8, kSortDescending = 12, kCryptType = 14,
                         kReserved15 = 15, kCipherLength = 16, kMd5 = 20, kIv = 36, kReserved = 44;
    static_assert(kStructSize == kCount + 4 && kSortKey == kStructSize + 4 && kSortDescending == kSortKey + 4);
    static_assert(kCryptType == kSortDescending + 2 && kReserved15 == kCryptType + 1);
    static_assert(kCipherLength == kReserved15 + 1 && kMd5 == kCipherLength + 4 && kIv == kMd5 + 16);
    static_assert(kReserved == kIv + 8 && kSize - kReserved == 980);

    quint32 count = 0; // records; for the dictionary block the archive's byte length
    quint32 struct_size = 0;
    qint32 sortKey = 0; // sign-extended; read back as its low 16 bits
    quint16 sortDescending = 0;
    quint8 crypt_type = 0; // 0 packed records; 2 DES (3 and 4 are read too)
    quint32 cipherLength = 0;
    QByteArray md5; // 16 bytes
    quint64 iv = 0;
    QByteArray ivTail; // the 8 bytes after the IV (zero when written); AES uses IV + these

    QByteArray encode() const;
    static BlockHeader decode(const QByteArray &bytes); // exactly kSize bytes
};

} // namespace orv
