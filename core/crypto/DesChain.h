#pragma once
// DES enciphering in CBC mode along one chain, for the large enciphered
// blocks of the data files the writer makes. CBC enciphering cannot run
// blocks of one chain side by side (each needs the cipher block before), so
// one chain's speed is that of one block's 16 rounds; two independent
// chains go through the rounds together in little more time. The rounds
// look up S-box and permutation at once, and the chain is carried between
// blocks in the form the rounds work on, so the initial and final
// permutations of the blocks stay off the chain. Gives exactly the bytes
// of any DES.

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace orv {

class DesChain {
public:
    // The 8 key bytes (parity bits ignored, weak keys used as they are).
    explicit DesChain(const uint8_t key[8]);

    // Enciphers n bytes (whole 8-byte blocks) in CBC mode from in to out,
    // which may be the same. iv is the block before the first and becomes
    // the last cipher block, so that the next call goes on where this one
    // ended.
    void cbcEncrypt(uint8_t iv[8], const uint8_t *in, uint8_t *out, size_t n) const;

    // The same for n bytes in whole 64-byte chunks, and their MD5 (of the
    // plain bytes) summed into the state md5 on the way: the steps of MD5
    // run between the rounds, whose chain leaves room enough for them.
    void cbcEncryptSumming(uint8_t iv[8], const uint8_t *in, uint8_t *out, size_t n, quint32 md5[4]) const;

    // One chain of cbcEncryptSummingPair: its chain block (iv as above),
    // its plain and cipher bytes (which may be the same) and its MD5 state.
    struct SummingLane {
        uint8_t *iv;
        const uint8_t *in;
        uint8_t *out;
        quint32 *md5;
    };
    // cbcEncryptSumming on two independent chains at once, n bytes (whole
    // 64-byte chunks) of each: the same bytes and sums as one call for
    // each, in about two thirds of the time of the two calls, as each
    // block's rounds fill the other's waits for its table look-ups.
    void cbcEncryptSummingPair(const SummingLane &a, const SummingLane &b, size_t n) const;

private:
    // Per round: the key bits of the even S-boxes and of the odd ones, each
    // where that box's bits lie in the right half the rounds work on.
    quint64 evenKey_[16];
    quint64 oddKey_[16];
};

} // namespace orv
