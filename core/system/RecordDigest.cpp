#include "core/system/RecordDigest.h"

#include <nettle/md5.h>

namespace orv
{

QByteArray md5OfBytes(const void *bytes, qsizetype length)
{
    md5_ctx ctx;
    md5_init(&ctx);
    if (length > 0)
        md5_update(&ctx, size_t(length), static_cast<const uint8_t *>(bytes));
    QByteArray digest(MD5_DIGEST_SIZE, Qt::Uninitialized);
    md5_digest(&ctx, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t *>(digest.data()));
    return digest;
}

bool bytesChanged(const void *bytes, qsizetype length, const QByteArray &storedDigest)
{
    return md5OfBytes(bytes, length) != storedDigest;
}

} // namespace orv
