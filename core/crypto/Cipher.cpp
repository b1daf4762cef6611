/*
 * Enciphers and deciphers in CBC mode with PKCS7 padding under DES, Blowfish or AES-128. cryptAll
 * is the speaking entry: it reports a wrong type, lets cipherQuietly set the key and run runCbc,
 * and shows a box when no result comes back. DesCbcStream enciphers with DES in pieces and sums
 * the MD5 of the plain bytes in the same pass; its pieces go through encipher in order, then
 * finish is called once for the rest, the padding and the digest.
 */
#include "core/crypto/Cipher.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5Steps.h"
#include "core/crypto/NettleBytes.h"
#include "core/log/Protocol.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

#include <nettle/aes.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <cstring>

namespace orv {

namespace {

QByteArray padded(const QByteArray &bytes, int n)
{
    // A longer key or IV is cut, a shorter one filled with zero bytes: for n = 8, "abc" becomes
    // its three bytes and five zeros. CbcDecipher's paddedTo follows the same rule; if the two
    // differed, one could not read what the other accepts.
    QByteArray out = bytes.left(n);
    if (out.size() < n)
        out.append(QByteArray(n - out.size(), '\0'));
    return out;
}

// Enciphers data with PKCS7 padding into out (data.size() rounded up to
// the next whole block, plus a whole block when it already is one). The
// whole blocks go straight from the input, the last one with its padding
// from a block of its own: the input is never copied.
template <typename Ctx>
void encipherCbc(Ctx &ctx, nettle_cipher_func *fn, int block, QByteArray iv, const QByteArray &data, uint8_t *out)
{
    // pad lies between 1 and block. With 8-byte blocks, 13 bytes give pad 3 and whole 8; 16 bytes
    // give pad 8 and whole 16, so the last block is then padding alone.
    const int pad = block - int(data.size() % block);
    const qsizetype whole = data.size() - (block - pad) % block;
    // cbc_encrypt overwrites iv with the last cipher block, and the second call below needs just
    // that to go on with the chain. This is why iv is taken by value.
    cbc_encrypt(&ctx, fn, size_t(block), nettleBytes(iv), size_t(whole), out, nettleBytes(data));
    QByteArray last = data.mid(whole);
    last.append(QByteArray(pad, char(pad)));
    cbc_encrypt(&ctx, fn, size_t(block), nettleBytes(iv), size_t(block), out + whole, nettleBytes(last));
}

// Runs one CBC pass; PKCS7 is added before enciphering and checked after
// deciphering. Returns nothing when the input cannot be deciphered.
template <typename Ctx>
std::optional<QByteArray> runCbc(Ctx &ctx, nettle_cipher_func *fn, int block, const QByteArray &ivIn,
                                 const QByteArray &data, bool encrypt)
{
    QByteArray iv = ivIn;
    if (encrypt) {
        // The padding takes at least one byte, so the output is longer than the input: 13 bytes
        // become 16 and 16 become 24 with 8-byte blocks. cipheredLength must give the same number.
        QByteArray out(data.size() + block - data.size() % block, Qt::Uninitialized);
        encipherCbc(ctx, fn, block, iv, data, nettleBytes(out));
        return out;
    }
    // Even an empty plain text enciphers to one whole block, so empty input cannot be the output
    // of the pass above.
    if (data.isEmpty() || data.size() % block != 0)
        return std::nullopt;
    QByteArray out(data.size(), Qt::Uninitialized);
    cbc_decrypt(&ctx, fn, size_t(block), nettleBytes(iv), size_t(data.size()), nettleBytes(out), nettleBytes(data));
    const int pad = quint8(out.back());
    // The range is tested before the loop: with pad at most block and at least one block present,
    // the loop cannot start before the array.
    if (pad < 1 || pad > block)
        return std::nullopt;
    for (qsizetype i = out.size() - pad; i < out.size(); ++i)
        if (quint8(out[i]) != pad)
            return std::nullopt;
    // This may leave an empty array, the plain text of a block that was all padding. That is a
    // result, unlike nullopt.
    out.chop(pad);
    return out;
}

// Adapters with the exact signature nettle's CBC mode calls.
#define ORV_CIPHER_FN(name, ctxType, fn)                                                                               \
    void name(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src)                                        \
    {                                                                                                                  \
        fn(static_cast<const ctxType *>(ctx), length, dst, src);                                                       \
    }
// nettle's block functions take their own context types, and calling them through a cast function
// pointer would be undefined behaviour; the wrappers cast the context instead.
ORV_CIPHER_FN(desEncrypt, des_ctx, des_encrypt)
ORV_CIPHER_FN(desDecrypt, des_ctx, des_decrypt)
ORV_CIPHER_FN(blowfishEncrypt, blowfish_ctx, blowfish_encrypt)
ORV_CIPHER_FN(blowfishDecrypt, blowfish_ctx, blowfish_decrypt)
ORV_CIPHER_FN(aesEncrypt, aes128_ctx, aes128_encrypt)
ORV_CIPHER_FN(aesDecrypt, aes128_ctx, aes128_decrypt)
#undef ORV_CIPHER_FN

} // namespace

// Unknown types count as 16 because cipherQuietly runs them as AES-128.
int cryptBlockSize(int cryptType) { return (cryptType == CRYPT_DES || cryptType == CRYPT_BLOWFISH) ? 8 : 16; }

qsizetype cipheredLength(qsizetype n, int cryptType)
{
    const int block = cryptBlockSize(cryptType);
    return n + block - n % block;
}

DesCbcStream::DesCbcStream(const QByteArray &key, const QByteArray &iv) : chain_(nettleBytes(padded(key, DES_KEY_SIZE)))
{
    memcpy(iv_, padded(iv, DES_BLOCK_SIZE).constData(), DES_BLOCK_SIZE);
    // The sum starts from MD5's initial state here and is carried from piece to piece.
    memcpy(md5_, md5steps::kInit, sizeof md5_);
}

void DesCbcStream::encipher(const char *in, qsizetype n, char *out)
{
    // The chain leaves the last cipher block in iv_: the next piece chains on.
    chain_.cbcEncryptSumming(iv_, reinterpret_cast<const uint8_t *>(in), reinterpret_cast<uint8_t *>(out), size_t(n),
                             md5_);
    // MD5 ends with the length of the whole message, so finish needs the count of the bytes
    // already summed.
    summed_ += quint64(n);
}

QByteArray DesCbcStream::finish(const char *in, qsizetype n, char *out)
{
    // The rest and its padding must fit in here: n rounded up to the next whole DES block, or one
    // block more when n is already whole, may not exceed kChunk.
    uint8_t last[kChunk];
    const qsizetype whole = n - n % DES_BLOCK_SIZE;
    // For n = 13, whole is 8 and pad 3, so 16 bytes are written to out; for n = 16 pad is 8 and 24
    // bytes are written.
    const int pad = DES_BLOCK_SIZE - int(n - whole);
    // With n = 0 there may be no input pointer to copy from; a block of padding alone is still
    // written.
    if (n > 0)
        memcpy(last, in, size_t(n));
    memset(last + n, pad, size_t(pad));
    chain_.cbcEncrypt(iv_, last, reinterpret_cast<uint8_t *>(out), size_t(whole + DES_BLOCK_SIZE));
    // The digest is taken from in and not from last, so it covers the plain bytes without the
    // padding.
    return md5steps::finish(md5_, reinterpret_cast<const uint8_t *>(in), int(n), summed_ + quint64(n));
}

std::optional<QByteArray> cipherQuietly(const QByteArray &data, bool encrypt, const QByteArray &key,
                                        const QByteArray &iv, int cryptType)
{
    if (cryptType == CRYPT_DES) {
        des_ctx ctx;
        des_set_key(&ctx, nettleBytes(padded(key, DES_KEY_SIZE))); // weak keys are used as they are
        return runCbc(ctx, encrypt ? desEncrypt : desDecrypt, DES_BLOCK_SIZE, padded(iv, DES_BLOCK_SIZE), data,
                      encrypt);
    }
    if (cryptType == CRYPT_BLOWFISH) {
        blowfish_ctx ctx;
        const QByteArray k = padded(key, 8);
        blowfish_set_key(&ctx, size_t(k.size()), nettleBytes(k));
        return runCbc(ctx, encrypt ? blowfishEncrypt : blowfishDecrypt, BLOWFISH_BLOCK_SIZE,
                      padded(iv, BLOWFISH_BLOCK_SIZE), data, encrypt);
    }
    aes128_ctx ctx;
    const QByteArray k = padded(key, AES128_KEY_SIZE);
    // AES has a separate key schedule for each direction, while the DES and Blowfish schedules
    // above serve both.
    if (encrypt)
        aes128_set_encrypt_key(&ctx, nettleBytes(k));
    else
        aes128_set_decrypt_key(&ctx, nettleBytes(k));
    return runCbc(ctx, encrypt ? aesEncrypt : aesDecrypt, AES_BLOCK_SIZE, padded(iv, AES_BLOCK_SIZE), data, encrypt);
}

void reportInvalidCryptType(int cryptType)
{
    // This only shows the box; the change to AES-128 happens in the last branch of cipherQuietly,
    // which takes every type that is neither DES nor Blowfish.
    if (cryptType == CRYPT_NO)
        errorBox(QStringLiteral("Es ist kein Verschlüsselungsverfahren angegeben. Es wird AES-128 verwendet."));
    else if (cryptType != CRYPT_DES && cryptType != CRYPT_BLOWFISH && cryptType != CRYPT_AES128)
        errorBox(fmt("Unbekanntes Verschlüsselungsverfahren %ld. Es wird AES-128 verwendet.", qint64(cryptType)));
}

std::optional<QByteArray> cryptAll(const QByteArray &data, bool encrypt, const QByteArray &key, const QByteArray &iv,
                                   int cryptType)
{
    const quint64 start = msTimer();
    reportInvalidCryptType(cryptType);
    const std::optional<QByteArray> out = cipherQuietly(data, encrypt, key, iv, cryptType);
    if (!out)
        errorBox(encrypt ? QStringLiteral("Die Daten konnten nicht verschlüsselt werden.")
                         : QStringLiteral("Die Daten konnten nicht entschlüsselt werden (falsches Passwort oder "
                                          "beschädigte Daten)."));
    // The time includes any wait for an answer to the boxes above.
    if (g.debug)
        protocolLog("%@: %ld %lld ms", encrypt ? "Encrypt" : "Decyrpt", qint64(data.size()), qint64(msTimer() - start));
    return out;
}

} // namespace orv
