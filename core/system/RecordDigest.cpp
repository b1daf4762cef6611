/*
 * Detects edited records by comparing MD5 digests of their raw bytes.
 */
#include "core/system/RecordDigest.h"

#include "core/crypto/Md5.h"

namespace orv {

QByteArray md5OfBytes(const void *bytes, qsizetype length)
{
    if (length <= 0)
        return md5OfData(QByteArray());
    // fromRawData makes no copy, so the bytes must stay valid during hashing.
    return md5OfData(QByteArray::fromRawData(static_cast<const char *>(bytes), length));
}

bool bytesChanged(const void *bytes, qsizetype length, const QByteArray &storedDigest)
{
    return md5OfBytes(bytes, length) != storedDigest;
}

} // namespace orv
