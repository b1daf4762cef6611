#pragma once
// DES deciphering of many blocks at once, for the large enciphered blocks
// of the data files: CBC deciphering needs no block's result before the
// next, so hundreds of blocks go through the rounds side by side, one bit
// of each in every machine word. Gives exactly the bytes of any DES. Their
// enciphering is DesChain's; the cipher of everything else stays nettle's.

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace orv {

class DesBlocks {
public:
    // The 8 key bytes (parity bits ignored, weak keys used as they are).
    explicit DesBlocks(const uint8_t key[8]);

    // Deciphers n bytes (whole 8-byte blocks) in CBC mode in place. iv is
    // the block before the first and becomes the last cipher block, so that
    // the next call goes on where this one ended.
    void cbcDecrypt(uint8_t iv[8], uint8_t *data, size_t n) const;

    // The same, summing the plain bytes into the MD5 state md5 on the way
    // (the steps of md5steps run beside the rounds), all but the last batch
    // of them: the bytes summed from `data` on, in whole 64-byte chunks,
    // are returned; the caller sums the rest, which may hold the padding.
    size_t cbcDecryptSumming(uint8_t iv[8], uint8_t *data, size_t n, quint32 md5[4]) const;

private:
    size_t run(uint8_t iv[8], uint8_t *data, size_t n, quint32 *md5) const;

    // Per round, in deciphering order: all ones where the round key's bit is set.
    quint64 keyMask_[16][48];
};

} // namespace orv
