#pragma once
// The one cipher routine of the program: every enciphered byte sequence
// (data-file blocks, the protected settings, sync frames, enciphered texts)
// goes through cryptAll. CBC mode with PKCS7 padding; enciphering n bytes
// gives n rounded up to the next whole block, plus a whole block when n
// already is a multiple (an empty input gives one block of padding).

#include "core/crypto/CryptType.h"
#include "core/crypto/DesChain.h"

#include <QByteArray>
#include <optional>

#include <nettle/des.h>

namespace orv {

// encrypt true enciphers, false deciphers. The cipher reads as many key and
// IV bytes as it needs (8/8 for DES and Blowfish, 16/16 for AES-128); bytes
// missing from a shorter key or IV count as zero. Types 1 and unknown types
// are reported in the error box and run as AES-128. A failure (damaged
// input or a wrong key, found by the padding check) is reported in the
// error box and gives nothing; callers treat that as undecodable.
std::optional<QByteArray> cryptAll(const QByteArray &data, bool encrypt, const QByteArray &key, const QByteArray &iv,
                                   int cryptType);

// Reports type 1 and unknown types in the error box; both run as AES-128.
void reportInvalidCryptType(int cryptType);

// The same pass without any box: nothing on damaged input or a wrong key.
// For callers that tell the user themselves (a wrong password).
std::optional<QByteArray> cipherQuietly(const QByteArray &data, bool encrypt, const QByteArray &key,
                                        const QByteArray &iv, int cryptType);

// The block size of a cipher type (8 or 16).
int cryptBlockSize(int cryptType);

// The length of the enciphered form of n bytes (padding included).
qsizetype cipheredLength(qsizetype n, int cryptType);

// Enciphers a long byte sequence piece by piece into the bytes cryptAll
// gives for it whole with DES, and sums the MD5 of the plain bytes on the
// way: for the block writer, which hashes and enciphers each piece while it
// is in the cache, straight into the file's bytes. Both run in one pass of
// our own single-chain DES (DesChain), the writer's bound, with the MD5
// steps between its rounds. Pieces are whole chunks (64 bytes); the last,
// shorter piece and the padding come with finish().
class DesCbcStream {
public:
    DesCbcStream(const QByteArray &key, const QByteArray &iv);
    static constexpr int kBlock = DES_BLOCK_SIZE;
    static constexpr int kChunk = 64;
    // n a multiple of kChunk; in and out may be the same.
    void encipher(const char *in, qsizetype n, char *out);
    // The last n < kChunk bytes with their padding, cipheredLength(n)
    // bytes (at most kChunk) to out; gives the MD5 digest of all the plain
    // bytes.
    QByteArray finish(const char *in, qsizetype n, char *out);

private:
    DesChain chain_;
    uint8_t iv_[DES_BLOCK_SIZE];
    quint32 md5_[4];
    quint64 summed_ = 0;
};

} // namespace orv
