#include "core/crypto/TextFileCipher.h"

#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <nettle/gcm.h>
#include <nettle/pbkdf2.h>

namespace orv {

namespace {

// "ORVTXT" and the format version, then the iteration count (4 bytes, big
// endian), the salt, the nonce, the enciphered text and the tag.
const QByteArray kMagic = QByteArrayLiteral("ORVTXT\x01");
constexpr int kSaltBytes = 16;
constexpr int kIvBytes = GCM_IV_SIZE;
constexpr int kTagBytes = GCM_DIGEST_SIZE;
constexpr int kKeyBytes = 32;
constexpr quint32 kIterations = 200000;
// Older files fill the key buffer with this text where the password ends
// early; needed to read them, never used for new files.
constexpr char kLegacyFiller[] = "Npxpy.-Hcjp. Tqbgjt Jiqkegvaq";
constexpr int kHeaderBytes = 7 + 4 + kSaltBytes + kIvBytes;

const uint8_t *u8(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }
uint8_t *u8(QByteArray &b) { return reinterpret_cast<uint8_t *>(b.data()); }

QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char(QRandomGenerator::system()->bounded(256));
    return out;
}

QByteArray deriveKey(const QString &password, const QByteArray &salt, quint32 iterations)
{
    QByteArray pw = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    pbkdf2_hmac_sha256(size_t(pw.size()), u8(pw), iterations, size_t(salt.size()), u8(salt), size_t(kKeyBytes),
                       u8(key));
    pw.fill('\0');
    return key;
}

} // namespace

bool isEncipheredTextFile(const QByteArray &data)
{
    return data.startsWith(kMagic) && data.size() >= kHeaderBytes + kTagBytes;
}

QByteArray encipherTextFile(const QByteArray &plain, const QString &password)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray iv = randomBytes(kIvBytes);
    QByteArray key = deriveKey(password, salt, kIterations);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, u8(key));
    key.fill('\0');
    gcm_aes256_set_iv(&ctx, size_t(kIvBytes), u8(iv));
    QByteArray header = kMagic;
    header.append(4, '\0');
    qToBigEndian(kIterations, header.data() + kMagic.size());
    header += salt + iv;
    gcm_aes256_update(&ctx, size_t(header.size()), u8(header)); // the header cannot be altered unseen
    QByteArray cipher(plain.size(), '\0');
    gcm_aes256_encrypt(&ctx, size_t(plain.size()), u8(cipher), u8(plain));
    QByteArray tag(kTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTagBytes), u8(tag));
    return header + cipher + tag;
}

std::optional<QByteArray> decipherTextFile(const QByteArray &data, const QString &password)
{
    if (!isEncipheredTextFile(data))
        return std::nullopt;
    const quint32 iterations = qFromBigEndian<quint32>(data.constData() + kMagic.size());
    if (iterations == 0 || iterations > 10'000'000)
        return std::nullopt;
    const QByteArray header = data.left(kHeaderBytes);
    const QByteArray salt = data.mid(kMagic.size() + 4, kSaltBytes);
    const QByteArray iv = data.mid(kMagic.size() + 4 + kSaltBytes, kIvBytes);
    const QByteArray cipher = data.mid(kHeaderBytes, data.size() - kHeaderBytes - kTagBytes);
    const QByteArray tag = data.right(kTagBytes);
    QByteArray key = deriveKey(password, salt, iterations);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, u8(key));
    key.fill('\0');
    gcm_aes256_set_iv(&ctx, size_t(kIvBytes), u8(iv));
    gcm_aes256_update(&ctx, size_t(header.size()), u8(header));
    QByteArray plain(cipher.size(), '\0');
    gcm_aes256_decrypt(&ctx, size_t(cipher.size()), u8(plain), u8(cipher));
    QByteArray check(kTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTagBytes), u8(check));
    unsigned char diff = 0; // compared in constant time
    for (int i = 0; i < kTagBytes; ++i)
        diff |= static_cast<unsigned char>(check.at(i) ^ tag.at(i));
    if (diff != 0) {
        plain.fill('\0');
        return std::nullopt;
    }
    return plain;
}

QByteArray legacyTextKey(const QString &password)
{
    QByteArray buffer(32, '\0');
    std::copy(std::begin(kLegacyFiller), std::end(kLegacyFiller) - 1, buffer.begin());
    QByteArray pw = password.toUtf8().left(31);
    pw.append('\0');
    std::copy(pw.begin(), pw.end(), buffer.begin());
    pw.fill('\0');
    const QByteArray key = buffer.left(8);
    buffer.fill('\0');
    return key;
}

std::optional<QByteArray> decipherLegacyTextFile(const QByteArray &data, const QString &password,
                                                 LegacyTextCipher cipher)
{
    QByteArray key = legacyTextKey(password);
    std::optional<QByteArray> plain = cipherQuietly(data, false, key, ivText(),
                                                    cipher == LegacyTextCipher::Des ? CRYPT_DES : CRYPT_BLOWFISH);
    key.fill('\0');
    return plain;
}

} // namespace orv
