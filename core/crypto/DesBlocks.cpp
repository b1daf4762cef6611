#include "core/crypto/DesBlocks.h"

#include <QtEndian>
#include <cstring>
#include <utility>

namespace orv {

namespace desblocks {

// Each 64-bit lane carries 64 blocks side by side, one bit of each per word.
using Word = quint64 __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kBatch = 64 * kLanes;

// The helpers are inlined into the batch, which is compiled once for each
// instruction set: so each of those reaches them too.
#define ORV_DES_INLINE [[gnu::always_inline]] inline

// The tables of the standard, bit positions counted from 1 at the most
// significant bit.
constexpr quint8 kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                            14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                            27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
constexpr quint8 kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                           12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                           22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr quint8 kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr quint8 kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                             35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                             46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr quint8 kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                             26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                             51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr quint8 kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr quint8 kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2,  8, 4, 6, 15, 11, 1, 10, 9, 3,  14, 5,  0, 12, 7, 1, 15, 13, 8, 10, 3,  7, 4,  12, 5,  6, 11, 0, 14, 9, 2,
     7,  11, 4, 1, 9, 12, 14, 2, 0,  6, 10, 13, 15, 3, 5,  8, 2, 1,  14, 7, 4,  10, 8, 13, 15, 12, 9, 0,  3, 5,  6, 11},
};

// Transposes the 64 × 64 bit matrix of every lane: bit c of word r goes to
// bit 63 - r of word 63 - c.
ORV_DES_INLINE void transpose(Word a[64])
{
    quint64 m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        const Word mask = {m, m, m, m};
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const Word t = (a[k] ^ (a[k | j] >> j)) & mask;
            a[k] ^= t;
            a[k | j] ^= t << j;
        }
    }
}

// An S-box output bit as a tree of selections on the four column bits,
// whose leaves are functions of the two row bits: the set of rows (bit r)
// in which the output bit of the column is 1.
constexpr int leafOf(int box, int bit, int column)
{
    int rows = 0;
    for (int r = 0; r < 4; ++r)
        if ((kS[box][r * 16 + column] >> (3 - bit)) & 1)
            rows |= 1 << r;
    return rows;
}

template <int Box, int Bit, int First, int Count>
ORV_DES_INLINE void selectTree(const Word rowFunctions[16], const Word in[6], Word &out)
{
    if constexpr (Count == 1) {
        out = rowFunctions[leafOf(Box, Bit, First)];
    } else {
        Word low;
        Word high;
        selectTree<Box, Bit, First, Count / 2>(rowFunctions, in, low);
        selectTree<Box, Bit, First + Count / 2, Count / 2>(rowFunctions, in, high);
        // Count 16 selects on the first column bit (input 2), 2 on the last (input 5).
        constexpr int select = Count == 16 ? 1 : Count == 8 ? 2 : Count == 4 ? 3 : 4;
        out = low ^ ((low ^ high) & in[select]);
    }
}

template <int Box> ORV_DES_INLINE void sbox(const Word in[6], Word out[4])
{
    // All 16 functions of the row bits (input 1 high, input 6 low): index
    // bit r is set where the function is 1 in row r.
    const Word hi = in[0], lo = in[5];
    Word f[16];
    f[0] = Word{};
    f[1] = ~(hi | lo);
    f[2] = lo & ~hi;
    f[4] = hi & ~lo;
    f[8] = hi & lo;
    f[3] = ~hi;
    f[12] = hi;
    f[5] = ~lo;
    f[10] = lo;
    f[6] = hi ^ lo;
    f[9] = ~f[6];
    f[15] = ~Word{};
    f[7] = ~f[8];
    f[11] = ~f[4];
    f[13] = ~f[2];
    f[14] = ~f[1];
    selectTree<Box, 0, 0, 16>(f, in, out[0]);
    selectTree<Box, 1, 0, 16>(f, in, out[1]);
    selectTree<Box, 2, 0, 16>(f, in, out[2]);
    selectTree<Box, 3, 0, 16>(f, in, out[3]);
}

// Where the permutation P puts S-box output bit `bit` (from 1).
constexpr int placeOf(int bit)
{
    for (int i = 0; i < 32; ++i)
        if (kP[i] == bit)
            return i;
    return -1;
}

// One S-box of a round: its six bits of the expanded right half with the
// key, the four result bits into the left half.
template <int Box> ORV_DES_INLINE void roundBox(const Word *right, const quint64 *key, Word *left)
{
    constexpr int e = Box * 6;
    const Word in[6] = {right[kE[e] - 1] ^ key[e],         right[kE[e + 1] - 1] ^ key[e + 1],
                        right[kE[e + 2] - 1] ^ key[e + 2], right[kE[e + 3] - 1] ^ key[e + 3],
                        right[kE[e + 4] - 1] ^ key[e + 4], right[kE[e + 5] - 1] ^ key[e + 5]};
    Word out[4];
    sbox<Box>(in, out);
    left[placeOf(Box * 4 + 1)] ^= out[0];
    left[placeOf(Box * 4 + 2)] ^= out[1];
    left[placeOf(Box * 4 + 3)] ^= out[2];
    left[placeOf(Box * 4 + 4)] ^= out[3];
}

// Deciphers the n (at most kBatch) blocks, as big-endian numbers, in place.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void decipherBatch(const quint64 (*keyMask)[48], quint64 *blocks, int n)
{
    Word a[64];
    for (int i = 0; i < 64; ++i)
        for (int l = 0; l < kLanes; ++l) {
            const int b = l * 64 + i;
            a[i][l] = b < n ? blocks[b] : 0;
        }
    transpose(a); // block bit i (from 1 at the top) is now word i - 1
    Word halves[64];
    for (int i = 0; i < 64; ++i)
        halves[i] = a[kIP[i] - 1];
    Word *left = halves;
    Word *right = halves + 32;
    for (int r = 0; r < 16; ++r) {
        const quint64 *key = keyMask[r];
        roundBox<0>(right, key, left);
        roundBox<1>(right, key, left);
        roundBox<2>(right, key, left);
        roundBox<3>(right, key, left);
        roundBox<4>(right, key, left);
        roundBox<5>(right, key, left);
        roundBox<6>(right, key, left);
        roundBox<7>(right, key, left);
        std::swap(left, right);
    }
    // The output is the right half before the left, through IP's inverse.
    for (int i = 0; i < 32; ++i) {
        a[kIP[i] - 1] = right[i];
        a[kIP[i + 32] - 1] = left[i];
    }
    transpose(a);
    for (int i = 0; i < 64; ++i)
        for (int l = 0; l < kLanes; ++l) {
            const int b = l * 64 + i;
            if (b < n)
                blocks[b] = a[i][l];
        }
}

#undef ORV_DES_INLINE

} // namespace desblocks

DesBlocks::DesBlocks(const uint8_t key[8])
{
    using namespace desblocks;
    const quint64 k = qFromBigEndian<quint64>(key);
    quint8 cd[56];
    for (int i = 0; i < 56; ++i)
        cd[i] = quint8((k >> (64 - kPC1[i])) & 1);
    for (int r = 0; r < 16; ++r) {
        for (int s = 0; s < kShifts[r]; ++s) {
            const quint8 c0 = cd[0];
            const quint8 d0 = cd[28];
            std::memmove(cd, cd + 1, 27);
            cd[27] = c0;
            std::memmove(cd + 28, cd + 29, 27);
            cd[55] = d0;
        }
        // Deciphering takes the round keys last to first.
        for (int j = 0; j < 48; ++j)
            keyMask_[15 - r][j] = cd[kPC2[j] - 1] ? ~quint64(0) : 0;
    }
}

void DesBlocks::cbcDecrypt(uint8_t iv[8], uint8_t *data, size_t n) const
{
    using namespace desblocks;
    quint64 previous = qFromBigEndian<quint64>(iv);
    quint64 blocks[kBatch];
    for (size_t start = 0; start < n / 8; start += kBatch) {
        const int count = int(qMin<size_t>(kBatch, n / 8 - start));
        uint8_t *at = data + 8 * start;
        for (int b = 0; b < count; ++b)
            blocks[b] = qFromBigEndian<quint64>(at + 8 * b);
        decipherBatch(keyMask_, blocks, count);
        // Each plain block is the deciphered one XOR the cipher block before.
        for (int b = 0; b < count; ++b) {
            const quint64 cipher = qFromBigEndian<quint64>(at + 8 * b);
            qToBigEndian<quint64>(blocks[b] ^ previous, at + 8 * b);
            previous = cipher;
        }
    }
    qToBigEndian<quint64>(previous, iv);
}

} // namespace orv
