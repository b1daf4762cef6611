/*
 * Enciphers and deciphers byte arrays with AES-256-GCM under one process-wide key derived from a
 * password. The key must be set first; without it both directions return nothing. An enciphered
 * array is the magic bytes, the IV, the cipher bytes (as many as the plain ones) and the tag, and
 * deciphering cuts it at those same lengths.
 */
#include "core/crypto/NoteCipher.h"

#include <QRandomGenerator>
#include <nettle/gcm.h>
#include <nettle/pbkdf2.h>

namespace orv {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kIvBytes = GCM_IV_SIZE;
constexpr int kTagBytes = GCM_DIGEST_SIZE;
// The count is not written into a note, so changing it makes notes already enciphered
// undecipherable.
constexpr unsigned kIterations = 100000;
// "ORVN" and the format version.
const QByteArray kMagic = QByteArrayLiteral("ORVN\x01");

QByteArray &noteKey()
{
    static QByteArray key;
    return key;
}

const uint8_t *bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

} // namespace

void setNoteKeyFromPassword(const QString &password, const QString &storedHash)
{
    const QByteArray pw = password.toUtf8();
    const QByteArray salt = QByteArrayLiteral("orvidan-note|") + storedHash.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    pbkdf2_hmac_sha256(size_t(pw.size()), bytes(pw), kIterations, size_t(salt.size()), bytes(salt), size_t(kKeyBytes),
                       reinterpret_cast<uint8_t *>(key.data()));
    noteKey() = key;
}

void clearNoteKey()
{
    // Zeroes the bytes before the buffer is released, as clear alone would leave them in freed
    // memory.
    noteKey().fill('\0');
    noteKey().clear();
}

bool hasNoteKey() { return noteKey().size() == kKeyBytes; }

bool isEncipheredNote(const QByteArray &data)
{
    // The least size is 5 + 12 + 16 = 33 bytes, an empty note. The tag is not checked here.
    return data.startsWith(kMagic) && data.size() >= kMagic.size() + kIvBytes + kTagBytes;
}

std::optional<QByteArray> encipherNote(const QByteArray &plain)
{
    if (!hasNoteKey())
        return std::nullopt;
    QByteArray iv(kIvBytes, '\0');
    // Fills whole 32-bit words, here 3 for 12 bytes, so the IV length must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(iv.data()), kIvBytes / 4);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, bytes(noteKey()));
    gcm_aes256_set_iv(&ctx, size_t(kIvBytes), bytes(iv));
    QByteArray cipher(plain.size(), '\0');
    gcm_aes256_encrypt(&ctx, size_t(plain.size()), reinterpret_cast<uint8_t *>(cipher.data()), bytes(plain));
    QByteArray tag(kTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTagBytes), reinterpret_cast<uint8_t *>(tag.data()));
    return kMagic + iv + cipher + tag;
}

std::optional<QByteArray> decipherNote(const QByteArray &data)
{
    if (!hasNoteKey() || !isEncipheredNote(data))
        return std::nullopt;
    const QByteArray iv = data.mid(kMagic.size(), kIvBytes);
    const qsizetype cipherStart = kMagic.size() + kIvBytes;
    // Of 40 bytes, the cipher part starts at 17 and is 40 - 17 - 16 = 7 long.
    const QByteArray cipher = data.mid(cipherStart, data.size() - cipherStart - kTagBytes);
    const QByteArray tag = data.right(kTagBytes);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, bytes(noteKey()));
    gcm_aes256_set_iv(&ctx, size_t(kIvBytes), bytes(iv));
    QByteArray plain(cipher.size(), '\0');
    gcm_aes256_decrypt(&ctx, size_t(cipher.size()), reinterpret_cast<uint8_t *>(plain.data()), bytes(cipher));
    QByteArray check(kTagBytes, '\0');
    gcm_aes256_digest(&ctx, size_t(kTagBytes), reinterpret_cast<uint8_t *>(check.data()));
    // Constant-time comparison of the tags.
    unsigned char diff = 0;
    for (int i = 0; i < kTagBytes; ++i)
        diff |= static_cast<unsigned char>(check.at(i) ^ tag.at(i));
    if (diff != 0)
        return std::nullopt;
    // An empty note comes back as an empty array, distinct from nothing.
    return plain;
}

} // namespace orv
