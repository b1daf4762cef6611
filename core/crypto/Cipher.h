#pragma once
// The one cipher routine of the program: every enciphered byte sequence
// (data-file blocks, the protected settings, sync frames, enciphered texts)
// goes through cryptAll. CBC mode with PKCS7 padding; enciphering n bytes
// gives n rounded up to the next whole block, plus a whole block when n
// already is a multiple (an empty input gives one block of padding).

#include "core/crypto/CryptType.h"

#include <QByteArray>
#include <optional>

namespace orv {

// encrypt true enciphers, false deciphers. The cipher reads as many key and
// IV bytes as it needs (8/8 for DES and Blowfish, 16/16 for AES-128); bytes
// missing from a shorter key or IV count as zero. Types 1 and unknown types
// are reported in the error box and run as AES-128. A failure (damaged
// input or a wrong key, found by the padding check) is reported in the
// error box and gives nothing; callers treat that as undecodable.
std::optional<QByteArray> cryptAll(const QByteArray &data, bool encrypt, const QByteArray &key, const QByteArray &iv,
                                   int cryptType);

// The same pass without any box: nothing on damaged input or a wrong key.
// For callers that tell the user themselves (a wrong password).
std::optional<QByteArray> cipherQuietly(const QByteArray &data, bool encrypt, const QByteArray &key,
                                        const QByteArray &iv, int cryptType);

// The block size of a cipher type (8 or 16).
int cryptBlockSize(int cryptType);

// The length of the enciphered form of n bytes (padding included).
qsizetype cipheredLength(qsizetype n, int cryptType);

// Enciphers `data` as cryptAll does, straight into `out`, which has room
// for cipheredLength(data.size()) bytes: for large blocks that are written
// behind a header. The same boxes as cryptAll; false after a failure.
bool cryptInto(const QByteArray &data, const QByteArray &key, const QByteArray &iv, int cryptType, char *out);

} // namespace orv
