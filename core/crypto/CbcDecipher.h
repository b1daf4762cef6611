#pragma once
// Deciphering a long input in parts and in place, with the result one
// cryptAll(data, false, key, iv, type) call gives: the data-file reader
// deciphers a block of many megabytes piece by piece as it reads it, while
// each piece is still in the cache, and keeps no second copy.

#include <QByteArray>
#include <memory>

namespace orv {

class CbcDecipher {
public:
    // The key, IV and types as cryptAll takes them; a wrong type is said
    // in the same box and run as AES-128.
    CbcDecipher(const QByteArray &key, const QByteArray &iv, int cryptType);
    ~CbcDecipher();
    CbcDecipher(const CbcDecipher &) = delete;
    CbcDecipher &operator=(const CbcDecipher &) = delete;

    int blockSize() const { return block_; }
    // Deciphers the next n bytes in place; n is a whole number of blocks.
    void run(char *data, qsizetype n);
    // The same, summing the plain bytes from `data` on into the MD5 state
    // md5 (md5steps) where the cipher lets the sum run beside it: the bytes
    // summed, whole 64-byte chunks and never the last block; 0 where the
    // caller sums them all.
    qsizetype runSumming(char *data, qsizetype n, quint32 md5[4]);
    // The plain length of all n bytes deciphered, whose last block (ending
    // at end) carries the padding; -1 after cryptAll's box when they cannot
    // be deciphered (no whole blocks, wrong padding).
    qsizetype plainLength(const char *end, qsizetype n) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    int block_ = 16;
    quint64 started_ = 0;
};

} // namespace orv
