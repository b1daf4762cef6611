#include "core/crypto/Md5.h"

namespace orv {

QByteArray Md5::digest()
{
    QByteArray out(MD5_DIGEST_SIZE, '\0');
    md5_digest(&ctx_, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

QByteArray md5OfData(const QByteArray &data)
{
    Md5 md5;
    md5.add(data.constData(), data.size());
    return md5.digest();
}

} // namespace orv
