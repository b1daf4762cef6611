#include "core/crypto/Md5.h"

#include <nettle/md5.h>

namespace orv {

QByteArray md5OfData(const QByteArray &data)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, size_t(data.size()), reinterpret_cast<const uint8_t *>(data.constData()));
    QByteArray out(MD5_DIGEST_SIZE, '\0');
    md5_digest(&ctx, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

} // namespace orv
