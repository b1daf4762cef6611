#include "core/crypto/DesBlocks.h"

#include "core/crypto/DesTables.h"
#include "core/crypto/Md5Steps.h"

#include <QtEndian>
#include <cstring>
#include <utility>

namespace orv {

namespace desblocks {

using namespace destables;

// Each 64-bit lane carries 64 blocks side by side, one bit of each per
// word: four lanes in a word of 256 bits, eight where the processor has
// registers of 512.
using Word = quint64 __attribute__((vector_size(32)));
using WideWord = quint64 __attribute__((vector_size(64)));
template <typename W> constexpr int kLanesOf = int(sizeof(W) / sizeof(quint64));
constexpr int kBatch = 64 * kLanesOf<Word>;
constexpr int kWideBatch = 64 * kLanesOf<WideWord>;

// The helpers are inlined into the batch, which is compiled once for each
// instruction set: so each of those reaches them too.
#define ORV_DES_INLINE [[gnu::always_inline]] inline

// Transposes the 64 × 64 bit matrix of every lane: bit c of word r goes to
// bit 63 - r of word 63 - c.
template <typename Word> ORV_DES_INLINE void transpose(Word a[64])
{
    quint64 m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        const Word mask = Word{} + m;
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

template <int Box, int Bit, int First, int Count, typename Word>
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

// After each output bit's tree, a share of the sum's steps (see BatchSum).
template <int Box, typename Word, typename Sum>
ORV_DES_INLINE void sbox(const Word in[6], Word out[4], Sum &sum, int round)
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
    sum.template steps<Box, 0>(round);
    selectTree<Box, 1, 0, 16>(f, in, out[1]);
    sum.template steps<Box, 1>(round);
    selectTree<Box, 2, 0, 16>(f, in, out[2]);
    sum.template steps<Box, 2>(round);
    selectTree<Box, 3, 0, 16>(f, in, out[3]);
    sum.template steps<Box, 3>(round);
}

// Where the permutation P puts S-box output bit `bit` (from 1).
constexpr int placeOf(int bit)
{
    for (int i = 0; i < 32; ++i)
        if (kP[i] == bit)
            return i;
    return -1;
}

// Nothing beside the rounds.
struct NoSum {
    template <int Box, int Part> ORV_DES_INLINE void steps(int) {}
};

// The MD5 of a batch deciphered before (its plain bytes), summed while the
// next batch goes through the rounds: the rounds keep the vector units
// busy, the sum's chain the integer ones, so the steps, spread evenly
// among the S-boxes' trees, run in the rounds' shadow. A batch of Lanes
// lanes is 8 × Lanes chunks of 64 bytes, 512 × Lanes steps over its 128
// S-boxes of 4 trees each: Lanes steps after each tree (Part 0-3 of a box).
template <int Lanes> struct BatchSum {
    static constexpr int kStepsPerBox = 4 * Lanes;
    static constexpr int kBoxesPerChunk = 64 / kStepsPerBox;

    const uint8_t *bytes;
    quint32 state[4];
    md5steps::Lanes v{};

    template <int First, size_t... I> ORV_DES_INLINE void run(const uint8_t *chunk, std::index_sequence<I...>)
    {
        (runStep<First + int(I)>(chunk), ...);
    }
    template <int Index> ORV_DES_INLINE void runStep(const uint8_t *chunk)
    {
        md5steps::stepWith(v, Index / 16, Index % 4, Index,
                           qFromLittleEndian<quint32>(chunk + 4 * md5steps::wordOf(Index)));
    }

    template <int Box, int Part> ORV_DES_INLINE void steps(int round)
    {
        constexpr int n = Lanes;
        constexpr int first = (Box % kBoxesPerChunk) * kStepsPerBox + Part * n;
        const uint8_t *chunk = bytes + 64 * ((round * 8 + Box) / kBoxesPerChunk);
        if constexpr (first == 0)
            v = {state[0], state[1], state[2], state[3]};
        run<first>(chunk, std::make_index_sequence<n>{});
        if constexpr (first + n == 64) {
            state[0] += v.a;
            state[1] += v.b;
            state[2] += v.c;
            state[3] += v.d;
        }
    }
};

// One S-box of a round: its six bits of the expanded right half with the
// key, the four result bits into the left half.
template <int Box, typename Word, typename Sum>
ORV_DES_INLINE void roundBox(const Word *right, const quint64 *key, Word *left, Sum &sum, int round)
{
    constexpr int e = Box * 6;
    const Word in[6] = {right[kE[e] - 1] ^ key[e],         right[kE[e + 1] - 1] ^ key[e + 1],
                        right[kE[e + 2] - 1] ^ key[e + 2], right[kE[e + 3] - 1] ^ key[e + 3],
                        right[kE[e + 4] - 1] ^ key[e + 4], right[kE[e + 5] - 1] ^ key[e + 5]};
    Word out[4];
    sbox<Box>(in, out, sum, round);
    left[placeOf(Box * 4 + 1)] ^= out[0];
    left[placeOf(Box * 4 + 2)] ^= out[1];
    left[placeOf(Box * 4 + 3)] ^= out[2];
    left[placeOf(Box * 4 + 4)] ^= out[3];
}

// Deciphers the n (at most 64 per lane of a Word) blocks, as big-endian
// numbers, in place.
template <typename Word, typename Sum>
ORV_DES_INLINE void decipherLanes(const quint64 (*keyMask)[48], quint64 *blocks, int n, Sum &sum)
{
    constexpr int kLanes = kLanesOf<Word>;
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
        roundBox<0>(right, key, left, sum, r);
        roundBox<1>(right, key, left, sum, r);
        roundBox<2>(right, key, left, sum, r);
        roundBox<3>(right, key, left, sum, r);
        roundBox<4>(right, key, left, sum, r);
        roundBox<5>(right, key, left, sum, r);
        roundBox<6>(right, key, left, sum, r);
        roundBox<7>(right, key, left, sum, r);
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

// Deciphers the n (at most kBatch) blocks in place. Where the processor
// has AVX-512, its three-input logic instruction makes each selection of
// the S-box trees one step instead of three.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void decipherBatch(const quint64 (*keyMask)[48], quint64 *blocks, int n)
{
    NoSum none;
    decipherLanes<Word>(keyMask, blocks, n, none);
}

// The same, summing the kBatch × 8 plain bytes at `summed` into md5 meanwhile.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void decipherBatchSumming(const quint64 (*keyMask)[48], quint64 *blocks, int n, const uint8_t *summed,
                          quint32 md5[4])
{
    BatchSum<kLanesOf<Word>> sum{summed, {md5[0], md5[1], md5[2], md5[3]}};
    decipherLanes<Word>(keyMask, blocks, n, sum);
    std::memcpy(md5, sum.state, sizeof sum.state);
}

// The same for n (at most kWideBatch) blocks in registers of 512 bits,
// twice as many side by side; only where wideBatch() says the processor
// has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target("arch=x86-64-v4"))) void decipherWideBatch(const quint64 (*keyMask)[48], quint64 *blocks, int n)
{
    NoSum none;
    decipherLanes<WideWord>(keyMask, blocks, n, none);
}

__attribute__((target("arch=x86-64-v4"))) void decipherWideBatchSumming(const quint64 (*keyMask)[48],
                                                                          quint64 *blocks, int n,
                                                                          const uint8_t *summed, quint32 md5[4])
{
    BatchSum<kLanesOf<WideWord>> sum{summed, {md5[0], md5[1], md5[2], md5[3]}};
    decipherLanes<WideWord>(keyMask, blocks, n, sum);
    std::memcpy(md5, sum.state, sizeof sum.state);
}

bool wideBatch()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512cd");
    return has;
}
#else
void decipherWideBatch(const quint64 (*)[48], quint64 *, int) {}
void decipherWideBatchSumming(const quint64 (*)[48], quint64 *, int, const uint8_t *, quint32 *) {}
bool wideBatch() { return false; }
#endif

#undef ORV_DES_INLINE

} // namespace desblocks

DesBlocks::DesBlocks(const uint8_t key[8])
{
    quint64 keys[16];
    destables::roundKeys(key, keys);
    // Deciphering takes the round keys last to first.
    for (int r = 0; r < 16; ++r)
        for (int j = 0; j < 48; ++j)
            keyMask_[15 - r][j] = (keys[r] >> (47 - j)) & 1 ? ~quint64(0) : 0;
}

void DesBlocks::cbcDecrypt(uint8_t iv[8], uint8_t *data, size_t n) const { run(iv, data, n, nullptr); }

size_t DesBlocks::cbcDecryptSumming(uint8_t iv[8], uint8_t *data, size_t n, quint32 md5[4]) const
{
    return run(iv, data, n, md5);
}

size_t DesBlocks::run(uint8_t iv[8], uint8_t *data, size_t n, quint32 *md5) const
{
    using namespace desblocks;
    const bool wide = wideBatch();
    const size_t batch = wide ? kWideBatch : kBatch;
    quint64 previous = qFromBigEndian<quint64>(iv);
    quint64 blocks[kWideBatch];
    size_t summed = 0;
    for (size_t start = 0; start < n / 8; start += batch) {
        const int count = int(qMin<size_t>(batch, n / 8 - start));
        uint8_t *at = data + 8 * start;
        for (int b = 0; b < count; ++b)
            blocks[b] = qFromBigEndian<quint64>(at + 8 * b);
        // The batch before, whole and deciphered, is summed beside this one.
        const bool summing = md5 && start > 0;
        if (wide)
            summing ? decipherWideBatchSumming(keyMask_, blocks, count, data + summed, md5)
                    : decipherWideBatch(keyMask_, blocks, count);
        else
            summing ? decipherBatchSumming(keyMask_, blocks, count, data + summed, md5)
                    : decipherBatch(keyMask_, blocks, count);
        if (summing)
            summed += 8 * batch;
        // Each plain block is the deciphered one XOR the cipher block before.
        for (int b = 0; b < count; ++b) {
            const quint64 cipher = qFromBigEndian<quint64>(at + 8 * b);
            qToBigEndian<quint64>(blocks[b] ^ previous, at + 8 * b);
            previous = cipher;
        }
    }
    qToBigEndian<quint64>(previous, iv);
    return summed;
}

} // namespace orv
