/*
 * Sums bytes into a nettle MD5 context, in one go or in parts.
 */
#include "core/crypto/Md5.h"

namespace orv {

QByteArray md5OfData(const QByteArray &data)
{
    Md5Sum sum;
    sum.add(data.constData(), data.size());
    return sum.digest();
}

void Md5Sum::add(const char *data, qsizetype n)
{
    if (n > 0)
        md5_update(&ctx_, size_t(n), reinterpret_cast<const uint8_t *>(data));
}

QByteArray Md5Sum::digest()
{
    QByteArray out(MD5_DIGEST_SIZE, '\0');
    // This also resets the context, ready for a new sum.
    md5_digest(&ctx_, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

} // namespace orv
