/*
 * Deciphers CBC data in place, piece by piece, with one cipher chosen at construction. The state
 * keeps the key schedule and the running IV between calls, so the pieces must be passed in order
 * and each only once. After the last piece plainLength checks the padding and tells how many plain
 * bytes there are; until then nothing has shown whether the key fitted.
 */
#include "core/crypto/CbcDecipher.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/CryptType.h"
#include "core/crypto/DesBlocks.h"
#include "core/log/Protocol.h"
#include "core/time/TimeBase.h"

#include <nettle/aes.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <array>
#include <cstring>
#include <optional>

namespace orv {

namespace {

// Key or IV bytes cut or zero-filled to n, as cryptAll takes them.
template <size_t N> std::array<uint8_t, N> paddedTo(const QByteArray &bytes)
{
    // The braces zero the array, which gives the fill behind a short key or IV.
    std::array<uint8_t, N> out{};
    std::memcpy(out.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), qsizetype(N))));
    return out;
}

void blowfishDecryptFn(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src)
{
    blowfish_decrypt(static_cast<const blowfish_ctx *>(ctx), length, dst, src);
}
void aesDecryptFn(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src)
{
    aes128_decrypt(static_cast<const aes128_ctx *>(ctx), length, dst, src);
}

} // namespace

struct CbcDecipher::State {
    // DES runs many blocks side by side; the other ciphers are nettle's.
    std::optional<DesBlocks> des;
    // One object uses one cipher, so the schedules share their room. Under DES neither is set and
    // ctx and fn stay null, which is why run asks for des first.
    union {
        blowfish_ctx blowfish;
        aes128_ctx aes;
    };
    const void *ctx = nullptr; // the one of the union in use
    nettle_cipher_func *fn = nullptr;
    std::array<uint8_t, 16> iv{};
};

CbcDecipher::CbcDecipher(const QByteArray &key, const QByteArray &iv, int cryptType) : state_(new State)
{
    started_ = msTimer();
    reportInvalidCryptType(cryptType);
    State &s = *state_;
    if (cryptType == CRYPT_DES) {
        s.des.emplace(paddedTo<8>(key).data()); // weak keys are used as they are
        block_ = 8;
    } else if (cryptType == CRYPT_BLOWFISH) {
        // The key length is fixed at 8 bytes as in cipherQuietly; another length would give
        // another key schedule and other plain bytes.
        blowfish_set_key(&s.blowfish, 8, paddedTo<8>(key).data());
        s.ctx = &s.blowfish;
        s.fn = blowfishDecryptFn;
        block_ = BLOWFISH_BLOCK_SIZE;
    } else {
        aes128_set_decrypt_key(&s.aes, paddedTo<AES128_KEY_SIZE>(key).data());
        s.ctx = &s.aes;
        s.fn = aesDecryptFn;
        block_ = AES_BLOCK_SIZE;
    }
    const auto ivBytes = paddedTo<16>(iv);
    std::memcpy(s.iv.data(), ivBytes.data(), size_t(block_));
}

CbcDecipher::~CbcDecipher() = default;

void CbcDecipher::run(char *data, qsizetype n)
{
    auto *bytes = reinterpret_cast<uint8_t *>(data);
    // For the nettle ciphers cbc_decrypt leaves the last cipher block in iv, which links the next
    // piece to this one.
    if (state_->des)
        state_->des->cbcDecrypt(state_->iv.data(), bytes, size_t(n));
    else
        cbc_decrypt(state_->ctx, state_->fn, size_t(block_), state_->iv.data(), size_t(n), bytes, bytes);
}

qsizetype CbcDecipher::runSumming(char *data, qsizetype n, quint32 md5[4])
{
    if (!state_->des) {
        run(data, n);
        return 0;
    }
    return qsizetype(state_->des->cbcDecryptSumming(state_->iv.data(), reinterpret_cast<uint8_t *>(data), size_t(n), md5));
}

qsizetype CbcDecipher::plainLength(const char *end, qsizetype n) const
{
    qsizetype length = -1;
    // n is the length of all pieces together, while end need only have the last block before it:
    // at most block_ bytes are read back.
    if (n > 0 && n % block_ == 0) {
        // With 8-byte blocks and n = 24, an ending of 3, 3, 3 gives 21; a last byte of 0 or 9 is
        // refused.
        const int pad = quint8(end[-1]);
        bool padded = pad >= 1 && pad <= block_;
        for (int i = 1; padded && i <= pad; ++i)
            padded = quint8(end[-i]) == pad;
        if (padded)
            length = n - pad;
    }
    if (length < 0)
        errorBox(QStringLiteral("Die Daten konnten nicht entschlüsselt werden (falsches Passwort oder beschädigte "
                                 "Daten)."));
    // The time runs from the constructor and so includes what the caller did between the pieces.
    if (g.debug)
        protocolLog("%@: %ld %lld ms", "Decyrpt", qint64(n), qint64(msTimer() - started_));
    return length;
}

} // namespace orv
