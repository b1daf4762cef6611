/*
 * Makes the keys, proofs and sealed blocks of the station-to-station protocol, on Nettle's
 * HMAC-SHA256, HKDF and AES-256-GCM. A random secret travels between people as a base32 text and
 * is parsed back into the same bytes; deriveSyncKey turns it into separate keys by purpose and
 * context. sealBlock encrypts a payload under such a key and a nonce and binds the header to it,
 * and openBlock reverses that or returns nothing. No state is kept here between calls, so the
 * callers hold the keys and counters.
 */
#include "sync/SyncCrypto.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <cstring>
#include <nettle/gcm.h>
#include <nettle/hkdf.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>

namespace orv {

namespace {

const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

const uint8_t *u8(QByteArrayView v) { return reinterpret_cast<const uint8_t *>(v.data()); }
uint8_t *u8(QByteArray &v) { return reinterpret_cast<uint8_t *>(v.data()); }

// The header is authenticated with its checksum as zero, because the checksum is computed over the
// sealed bytes, which include the tag, and so isn't known until sealing is done. Both directions
// must zero it alike or no tag would match.
QByteArray associatedData(SyncBlockHeader header)
{
    header.checksum = 0;
    return encodeHeader(header);
}

} // namespace

QByteArray randomBytes(qsizetype n)
{
    QByteArray out(n, Qt::Uninitialized);
    // The system generator reads the kernel's random source.
    QRandomGenerator *gen = QRandomGenerator::system();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(gen->bounded(256));
    return out;
}

QByteArray newSyncSecret() { return randomBytes(kSyncSecretBytes); }

// Bits left over at the end are not written, so the text holds the whole secret only when its
// length is a multiple of 5 bytes.
QString pairingCode(const QByteArray &secret)
{
    QString code;
    int bits = 0;
    quint32 acc = 0;
    int chars = 0;
    for (char c : secret) {
        // At most 4 bits wait from the byte before, so 12 at most are unread and older ones may
        // fall off the top. Bytes FF 00 give 11111 ('7'), then 11100 ('4').
        acc = (acc << 8) | quint8(c);
        bits += 8;
        while (bits >= 5) {
            if (chars > 0 && chars % 4 == 0)
                code += u'-';
            code += QLatin1Char(kBase32[(acc >> (bits - 5)) & 31]);
            bits -= 5;
            ++chars;
        }
    }
    return code;
}

std::optional<QByteArray> parsePairingCode(const QString &text)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (QChar ch : text) {
        if (ch.isSpace() || ch == u'-')
            continue;
        char c = char(ch.toUpper().toLatin1());
        // 0, 1 and 8 are not in the alphabet, so they can be read as the letters they resemble.
        if (c == '0')
            c = 'O';
        else if (c == '1')
            c = 'I';
        else if (c == '8')
            c = 'B';
        // A character outside Latin-1 becomes 0, which strchr would find at the string's
        // terminator and give index 32.
        const char *at = c ? std::strchr(kBase32, c) : nullptr;
        if (!at)
            return std::nullopt;
        acc = (acc << 5) | quint32(at - kBase32);
        bits += 5;
        if (bits >= 8) {
            out += char((acc >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    // A stray ninth character after eight (40 bits, 5 bytes) leaves 5 bits over and is refused.
    if (out.size() != kSyncSecretBytes || bits != 0)
        return std::nullopt;
    return out;
}

QByteArray deriveSyncKey(const QByteArray &secret, QByteArrayView purpose, QByteArrayView context)
{
    static const char salt[] = "Orvidan sync";
    hmac_sha256_ctx ctx;
    uint8_t prk[SHA256_DIGEST_SIZE];
    hmac_sha256_set_key(&ctx, sizeof salt - 1, reinterpret_cast<const uint8_t *>(salt));
    hkdf_extract(&ctx, reinterpret_cast<nettle_hash_update_func *>(hmac_sha256_update),
                 reinterpret_cast<nettle_hash_digest_func *>(hmac_sha256_digest), SHA256_DIGEST_SIZE,
                 size_t(secret.size()), u8(secret), prk);
    // The zero byte keeps purpose "ab" with context "c" apart from "a" with "bc", as long as no
    // purpose contains a zero byte.
    QByteArray info = purpose.toByteArray() + '\0' + context.toByteArray();
    QByteArray key(kSyncKeyBytes, Qt::Uninitialized);
    hmac_sha256_set_key(&ctx, sizeof prk, prk);
    hkdf_expand(&ctx, reinterpret_cast<nettle_hash_update_func *>(hmac_sha256_update),
                reinterpret_cast<nettle_hash_digest_func *>(hmac_sha256_digest), SHA256_DIGEST_SIZE,
                size_t(info.size()), u8(info), size_t(key.size()), u8(key));
    return key;
}

QByteArray syncProof(const QByteArray &key, std::initializer_list<QByteArrayView> parts)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, size_t(key.size()), u8(key));
    for (QByteArrayView p : parts) {
        // Each part with its length, so that no two splits give one text.
        uint8_t len[4];
        qToBigEndian(quint32(p.size()), len);
        hmac_sha256_update(&ctx, sizeof len, len);
        hmac_sha256_update(&ctx, size_t(p.size()), u8(p));
    }
    QByteArray out(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, u8(out));
    return out;
}

// The comparison takes the same time wherever the bytes differ; only a difference in length
// returns early.
bool sameSecretBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && memeql_sec(a.constData(), b.constData(), size_t(a.size()));
}

// Four zero bytes, then the counter in big-endian: 258 ends in 01 02. GCM needs a fresh nonce for
// every block under one key, so a caller must not reuse a counter.
QByteArray counterNonce(quint64 counter)
{
    QByteArray n(kSealNonceBytes, '\0');
    qToBigEndian(counter, n.data() + 4);
    return n;
}

// The counter is only what the sender claims until openBlock has verified the tag.
std::optional<quint64> nonceCounter(QByteArrayView sealed)
{
    if (sealed.size() < kSealOverhead)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (sealed[i] != 0)
            return std::nullopt;
    return qFromBigEndian<quint64>(sealed.data() + 4);
}

QByteArray sealBlock(const QByteArray &key, const QByteArray &nonce, SyncBlockHeader header, QByteArrayView plain)
{
    Q_ASSERT(key.size() == kSyncKeyBytes && nonce.size() == kSealNonceBytes);
    // The length is set before the associated data is built, since the tag covers it and openBlock
    // authenticates the header as received.
    header.len = quint32(plain.size() + kSealOverhead);
    const QByteArray ad = associatedData(header);
    QByteArray sealed(plain.size() + kSealOverhead, Qt::Uninitialized);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, u8(key));
    gcm_aes256_set_iv(&ctx, size_t(nonce.size()), u8(nonce));
    gcm_aes256_update(&ctx, size_t(ad.size()), u8(ad));
    std::memcpy(sealed.data(), nonce.constData(), size_t(kSealNonceBytes));
    uint8_t *body = u8(sealed) + kSealNonceBytes;
    gcm_aes256_encrypt(&ctx, size_t(plain.size()), body, u8(plain));
    gcm_aes256_digest(&ctx, size_t(kSealTagBytes), body + plain.size());
    header.checksum = payloadChecksum(sealed);
    return encodeHeader(header) + sealed;
}

std::optional<QByteArray> openBlock(const QByteArray &key, const SyncBlockHeader &header, QByteArrayView sealed)
{
    // The size check also keeps n below from going negative.
    if (key.size() != kSyncKeyBytes || sealed.size() < kSealOverhead || sealed.size() != qsizetype(header.len))
        return std::nullopt;
    const QByteArray ad = associatedData(header);
    const qsizetype n = sealed.size() - kSealOverhead;
    QByteArray plain(n, Qt::Uninitialized);
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, u8(key));
    gcm_aes256_set_iv(&ctx, size_t(kSealNonceBytes), u8(sealed));
    gcm_aes256_update(&ctx, size_t(ad.size()), u8(ad));
    gcm_aes256_decrypt(&ctx, size_t(n), u8(plain), u8(sealed) + kSealNonceBytes);
    uint8_t tag[kSealTagBytes];
    gcm_aes256_digest(&ctx, sizeof tag, tag);
    // The plaintext is already decrypted here, but it leaves the function only if the tag matches.
    if (!memeql_sec(tag, u8(sealed) + kSealNonceBytes + n, sizeof tag))
        return std::nullopt;
    return plain;
}

} // namespace orv
