/*
 * Turns a text and a password into one self-describing block of bytes and back, and still reads
 * two older forms. encipherTextFile draws a fresh salt and nonce; decipherTextFile takes them,
 * with the iteration count, from the header to derive the same key. Both feed the cipher in one
 * order: key, nonce, header, text, tag. No state is kept between calls, and the local key buffers
 * are overwritten with zeros after use.
 */
#include "core/crypto/TextFileCipher.h"

#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/NettleBytes.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <nettle/gcm.h>
#include <nettle/pbkdf2.h>

namespace orv {

namespace {

// "ORVTXT" and the format version, then the iteration count (4 bytes, big
// endian), the salt, the nonce, the enciphered text and the tag.
const QByteArray kTextMagic = QByteArrayLiteral("ORVTXT\x01");
constexpr int kTextSaltBytes = 16;
constexpr int kTextIvBytes = GCM_IV_SIZE;
constexpr int kTextTagBytes = GCM_DIGEST_SIZE;
constexpr int kTextKeyBytes = 32;
// Written into each new file, so a change here leaves existing files readable: they are deciphered
// with their own count. It must stay within the limit that decipherTextFile accepts.
constexpr quint32 kTextIterations = 200000;
// Older files fill the key buffer with this text where the password ends
// early; needed to read them, never used for new files.
constexpr char kLegacyFiller[] = "Npxpy.-Hcjp. Tqbgjt Jiqkegvaq";
// 7 + 4 + 16 + 12 = 39 bytes; with the 16-byte tag the shortest accepted file has 55 bytes, an
// empty text.
constexpr int kHeaderBytes = 7 + 4 + kTextSaltBytes + kTextIvBytes;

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
    QByteArray key(kTextKeyBytes, '\0');
    pbkdf2_hmac_sha256(size_t(pw.size()), nettleBytes(pw), iterations, size_t(salt.size()), nettleBytes(salt),
                       size_t(kTextKeyBytes), nettleBytes(key));
    pw.fill('\0');
    return key;
}

} // namespace

bool isEncipheredTextFile(const QByteArray &data)
{
    return data.startsWith(kTextMagic) && data.size() >= kHeaderBytes + kTextTagBytes;
}

QByteArray encipherTextFile(const QByteArray &plain, const QString &password)
{
    const QByteArray salt = randomBytes(kTextSaltBytes);
    const QByteArray iv = randomBytes(kTextIvBytes);
    QByteArray key = deriveKey(password, salt, kTextIterations);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, nettleBytes(key));
    key.fill('\0');
    gcm_aes256_set_iv(&ctx, size_t(kTextIvBytes), nettleBytes(iv));
    QByteArray header = kTextMagic;
    header.append(4, '\0');
    // The count goes to offset 7, then the salt to 11 and the nonce to 27, where decipherTextFile
    // looks for them.
    qToBigEndian(kTextIterations, header.data() + kTextMagic.size());
    header += salt + iv;
    gcm_aes256_update(&ctx, size_t(header.size()), nettleBytes(header)); // the header cannot be altered unseen
    QByteArray cipher(plain.size(), '\0');
    gcm_aes256_encrypt(&ctx, size_t(plain.size()), nettleBytes(cipher), nettleBytes(plain));
    QByteArray tag(kTextTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTextTagBytes), nettleBytes(tag));
    return header + cipher + tag;
}

std::optional<QByteArray> decipherTextFile(const QByteArray &data, const QString &password)
{
    if (!isEncipheredTextFile(data))
        return std::nullopt;
    const quint32 iterations = qFromBigEndian<quint32>(data.constData() + kTextMagic.size());
    // The count is used before the tag can be checked, so it is bounded here: a damaged value
    // could otherwise keep the derivation running very long. 10,000,000 itself still passes.
    if (iterations == 0 || iterations > 10'000'000)
        return std::nullopt;
    const QByteArray header = data.left(kHeaderBytes);
    const QByteArray salt = data.mid(kTextMagic.size() + 4, kTextSaltBytes);
    const QByteArray iv = data.mid(kTextMagic.size() + 4 + kTextSaltBytes, kTextIvBytes);
    // Not negative, since 55 bytes are assured above; a file of 100 bytes holds 45 bytes of text.
    const QByteArray cipher = data.mid(kHeaderBytes, data.size() - kHeaderBytes - kTextTagBytes);
    const QByteArray tag = data.right(kTextTagBytes);
    QByteArray key = deriveKey(password, salt, iterations);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, nettleBytes(key));
    key.fill('\0');
    gcm_aes256_set_iv(&ctx, size_t(kTextIvBytes), nettleBytes(iv));
    gcm_aes256_update(&ctx, size_t(header.size()), nettleBytes(header));
    QByteArray plain(cipher.size(), '\0');
    gcm_aes256_decrypt(&ctx, size_t(cipher.size()), nettleBytes(plain), nettleBytes(cipher));
    QByteArray check(kTextTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTextTagBytes), nettleBytes(check));
    unsigned char diff = 0; // compared in constant time
    for (int i = 0; i < kTextTagBytes; ++i)
        diff |= static_cast<unsigned char>(check.at(i) ^ tag.at(i));
    if (diff != 0) {
        // GCM yields bytes even under a wrong key, so they are wiped and reach the caller only
        // when the tag agrees.
        plain.fill('\0');
        return std::nullopt;
    }
    return plain;
}

QByteArray legacyTextKey(const QString &password)
{
    QByteArray buffer(32, '\0');
    std::copy(std::begin(kLegacyFiller), std::end(kLegacyFiller) - 1, buffer.begin());
    // At most 31 bytes and the zero fit the 32-byte buffer. A three-byte password gives a key of
    // those three, the zero and filler bytes 4 to 7; from eight bytes on, its first eight are the
    // key.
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
