#include "core/crypto/DesChain.h"

#include "core/crypto/DesTables.h"
#include "core/crypto/Md5Steps.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orv {

namespace deschain {

using namespace destables;

// A half block (32 bits, bit 1 of the standard at bit 31) is held rotated
// left by kTurn and twice in one word, at bits 0-31 and 32-63. Then the six
// bits the expansion gives each S-box are one run of bits at a fixed place,
// the wrap from bit 32 to bit 1 included, and each run starts a byte of the
// word or of the word shifted right by 4: box j reads bits kPlace[j] to
// kPlace[j] + 5. A byte is taken out without a shift (or with one for two
// bytes), so the eight look-ups of a round start nearly at once.
constexpr int kTurn = 5;
constexpr int kPlace[8] = {0, 28, 24, 20, 16, 12, 8, 4};

constexpr bool expansionIsRuns()
{
    for (int j = 0; j < 8; ++j)
        for (int m = 0; m < 6; ++m)
            if ((kPlace[j] + 5 - m) % 32 != (32 - kE[6 * j + m] + kTurn) % 32)
                return false;
    return true;
}
static_assert(expansionIsRuns());

// A half as the rounds hold it, and back. A doubled half turns as a
// whole: one rotation of the word.
constexpr quint64 turned(quint64 half) { return std::rotl(half | half << 32, kTurn); }
constexpr quint64 unturned(quint64 word) { return std::rotr(word, kTurn) & 0xFFFFFFFFULL; }

// Per S-box and the byte holding its six input bits (the first at bit 5;
// the two bits above belong to other boxes): its four output bits where
// the permutation P puts them, as a half held by the rounds.
struct SpTables {
    quint64 box[8][256];
};

constexpr SpTables makeSpTables()
{
    SpTables t{};
    for (int j = 0; j < 8; ++j)
        for (int v = 0; v < 256; ++v) {
            const int row = ((v >> 4) & 2) | (v & 1);
            const int column = (v >> 1) & 15;
            const int s = kS[j][row * 16 + column];
            quint32 f = 0;
            for (int b = 0; b < 4; ++b) {
                if (!((s >> (3 - b)) & 1))
                    continue;
                for (int i = 0; i < 32; ++i)
                    if (kP[i] == 4 * j + b + 1)
                        f |= 1u << (31 - i);
            }
            t.box[j][v] = turned(f);
        }
    return t;
}

constexpr SpTables kSp = makeSpTables();

// Transposes the 8 × 8 bit matrix whose rows are the bytes of x.
constexpr quint64 transpose8(quint64 x)
{
    quint64 t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

// The odd bytes of x (counted from 0 at the top) as one 32-bit word.
constexpr quint64 oddBytes(quint64 x)
{
    x &= 0x00FF00FF00FF00FFULL;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
    return (x | (x >> 16)) & 0xFFFFFFFFULL;
}

// The reverse: the four bytes of z into the odd bytes of a word.
constexpr quint64 spreadBytes(quint64 z)
{
    z = (z | (z << 16)) & 0x0000FFFF0000FFFFULL;
    return (z | (z << 8)) & 0x00FF00FF00FF00FFULL;
}

// The initial permutation of a block loaded little-endian (its first byte
// lowest): a bit transpose of the bytes in reverse order gives each byte of
// the result whole, the left half from the odd bytes, the right from the
// even ones. The halves come as the rounds hold them.
struct Halves {
    quint64 left;
    quint64 right;
};

constexpr Halves initialPermutation(quint64 littleEndian)
{
    const quint64 t = transpose8(littleEndian);
    return {turned(oddBytes(t)), turned(oddBytes(t >> 8))};
}

// The final permutation of the halves as the rounds hold them, as the
// block to store little-endian.
constexpr quint64 finalPermutation(quint64 left, quint64 right)
{
    return transpose8(spreadBytes(unturned(left)) | spreadBytes(unturned(right)) << 8);
}

// The permutations bit by bit as the standard writes them (on the block as
// a big-endian number), for checking the fast ones above on every bit.
constexpr quint64 permuteByTable(quint64 x, const quint8 *table)
{
    quint64 y = 0;
    for (int i = 0; i < 64; ++i)
        y = y << 1 | ((x >> (64 - table[i])) & 1);
    return y;
}

constexpr bool permutationsMatchTheStandard()
{
    quint8 inverse[64] = {};
    for (int i = 0; i < 64; ++i)
        inverse[kIP[i] - 1] = quint8(i + 1);
    for (int bit = 0; bit < 64; ++bit) {
        const quint64 x = quint64(1) << bit;
        const quint64 ip = permuteByTable(x, kIP);
        const Halves h = initialPermutation(__builtin_bswap64(x));
        if (h.left != turned(ip >> 32) || h.right != turned(ip & 0xFFFFFFFFULL))
            return false;
        if (__builtin_bswap64(finalPermutation(turned(x >> 32), turned(x & 0xFFFFFFFFULL))) !=
            permuteByTable(x, inverse))
            return false;
    }
    return true;
}
static_assert(permutationsMatchTheStandard());

// Keeps a value as it is: the compiler would otherwise turn the tree of
// XORs below back into one long chain.
[[gnu::always_inline]] inline void asComputed(quint64 &x) { __asm__("" : "+r"(x)); }

// One round's function of the right half, given XORed with the round's
// keys (even and odd boxes). The eight looked-up values join in a tree,
// not one after the other: the chain of rounds waits only on the deepest
// path.
[[gnu::always_inline]] inline quint64 desFunction(quint64 e, quint64 o)
{
    // Three shifts for the eight bytes (the odd boxes' runs start 4 bits
    // above a byte); the second byte of each is taken without one. Kept as
    // they are: the compiler would shift for each byte on its own.
    quint64 e16 = e >> 16;
    quint64 o4 = o >> 4;
    quint64 o20 = o >> 20;
    asComputed(e16);
    asComputed(o4);
    asComputed(o20);
    quint64 a = kSp.box[0][e & 255] ^ kSp.box[1][(o20 >> 8) & 255];
    quint64 b = kSp.box[2][(e16 >> 8) & 255] ^ kSp.box[3][o20 & 255];
    quint64 c = kSp.box[4][e16 & 255] ^ kSp.box[5][(o4 >> 8) & 255];
    quint64 d = kSp.box[6][(e >> 8) & 255] ^ kSp.box[7][o4 & 255];
    asComputed(a);
    asComputed(b);
    asComputed(c);
    asComputed(d);
    quint64 ab = a ^ b;
    quint64 cd = c ^ d;
    asComputed(ab);
    asComputed(cd);
    return ab ^ cd;
}

// The 16 rounds on the halves of Lanes independent blocks (each its own
// chain), with `between(pair)` after each pair of rounds: other work whose
// chain runs beside this one. The next round's input, the new right half
// XOR its keys, is the left half XOR its keys (made while the round still
// runs) XOR the round's function: one XOR less on the chain per round.
// The blocks of several lanes go through each round together: one block's
// rounds wait on the S-box look-ups, whose latency the other blocks' fill.
template <int Lanes, typename Between>
[[gnu::always_inline]] inline void desRounds(quint64 *left, quint64 *right, const quint64 *evenKey,
                                             const quint64 *oddKey, Between between)
{
    quint64 e[Lanes];
    quint64 o[Lanes];
#pragma GCC unroll 4
    for (int k = 0; k < Lanes; ++k) {
        e[k] = right[k] ^ evenKey[0];
        o[k] = right[k] ^ oddKey[0];
    }
#pragma GCC unroll 16
    for (int r = 0; r < 16; ++r) {
#pragma GCC unroll 4
        for (int k = 0; k < Lanes; ++k) {
            const quint64 f = desFunction(e[k], o[k]);
            if (r < 15) {
                quint64 nextEven = left[k] ^ evenKey[r + 1];
                quint64 nextOdd = left[k] ^ oddKey[r + 1];
                asComputed(nextEven);
                asComputed(nextOdd);
                e[k] = nextEven ^ f;
                o[k] = nextOdd ^ f;
            }
            const quint64 newRight = left[k] ^ f;
            left[k] = right[k];
            right[k] = newRight;
        }
        if (r % 2 == 1)
            between(r / 2);
    }
}

[[gnu::always_inline]] inline quint64 loadLittleEndian(const uint8_t *p)
{
    quint64 x;
    memcpy(&x, p, 8);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    x = __builtin_bswap64(x);
#endif
    return x;
}

[[gnu::always_inline]] inline void storeLittleEndian(uint8_t *p, quint64 x)
{
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    x = __builtin_bswap64(x);
#endif
    memcpy(p, &x, 8);
}

// The chain between the blocks of one call: the last cipher block before
// its final permutation. The next block's initial permutation of (plain XOR
// cipher) is that of the plain block XOR these halves, crosswise. The next
// plain block's own initial permutation is made before the rounds of this
// one, so that it is long done when the chain reaches it.
class Chain {
public:
    Chain(const uint8_t iv[8], const uint8_t *in, size_t blocks) : in_(in), blocks_(blocks)
    {
        const Halves start = initialPermutation(loadLittleEndian(iv));
        left_ = start.left;
        right_ = start.right;
        if (blocks > 0)
            next_ = initialPermutation(loadLittleEndian(in));
    }

    template <typename Between>
    [[gnu::always_inline]] void encipher(size_t i, const quint64 *evenKey, const quint64 *oddKey, uint8_t *out,
                                         Between between)
    {
        quint64 left;
        quint64 right;
        begin(i, left, right);
        desRounds<1>(&left, &right, evenKey, oddKey, between);
        end(i, left, right, out);
    }

    // Block i's halves to go through the rounds, chained on the one before.
    [[gnu::always_inline]] void begin(size_t i, quint64 &left, quint64 &right)
    {
        left = next_.left ^ left_;
        right = next_.right ^ right_;
        if (i + 1 < blocks_)
            next_ = initialPermutation(loadLittleEndian(in_ + 8 * (i + 1)));
    }

    // Block i's halves after the rounds: the chain goes on from them.
    [[gnu::always_inline]] void end(size_t i, quint64 left, quint64 right, uint8_t *out)
    {
        // The output is the right half before the left.
        left_ = right;
        right_ = left;
        storeLittleEndian(out + 8 * i, finalPermutation(right, left));
    }

    void end(uint8_t iv[8]) const { storeLittleEndian(iv, finalPermutation(left_, right_)); }

private:
    const uint8_t *in_;
    size_t blocks_;
    quint64 left_;
    quint64 right_;
    Halves next_{};
};

// Two blocks of a 64-byte chunk (the pair `half` of quarter Quarter, so
// blocks 2 * Quarter + half) with the MD5 steps of that quarter and half
// between their rounds: one step after every second round.
template <int Quarter>
[[gnu::always_inline]] inline void encipherSumming(Chain &chain, size_t first, const quint64 *evenKey,
                                                   const quint64 *oddKey, uint8_t *out, md5steps::Lanes &lanes,
                                                   const quint32 *words)
{
    for (int half = 0; half < 2; ++half)
        chain.encipher(first + size_t(2 * Quarter + half), evenKey, oddKey, out, [&](int pair) {
            md5steps::step(lanes, Quarter, pair % 4, 16 * Quarter + 8 * half + pair, words);
        });
}

} // namespace deschain

DesChain::DesChain(const uint8_t key[8])
{
    using namespace deschain;
    quint64 keys[16];
    destables::roundKeys(key, keys);
    for (int r = 0; r < 16; ++r) {
        evenKey_[r] = 0;
        oddKey_[r] = 0;
        for (int j = 0; j < 8; ++j)
            for (int m = 0; m < 6; ++m) {
                const quint64 bit = (keys[r] >> (47 - (6 * j + m))) & 1;
                (j % 2 == 0 ? evenKey_[r] : oddKey_[r]) |= bit << (kPlace[j] + 5 - m);
            }
    }
}

void DesChain::cbcEncrypt(uint8_t iv[8], const uint8_t *in, uint8_t *out, size_t n) const
{
    using namespace deschain;
    const size_t blocks = n / 8;
    Chain chain(iv, in, blocks);
    for (size_t i = 0; i < blocks; ++i)
        chain.encipher(i, evenKey_, oddKey_, out, [](int) {});
    chain.end(iv);
}

void DesChain::cbcEncryptSumming(uint8_t iv[8], const uint8_t *in, uint8_t *out, size_t n, quint32 md5[4]) const
{
    using namespace deschain;
    Q_ASSERT(n % 64 == 0);
    Chain chain(iv, in, n / 8);
    for (size_t at = 0; at + 64 <= n; at += 64) {
        // The chunk's words are read before any of its blocks is written:
        // in and out may be the same.
        quint32 words[16];
        md5steps::loadWords(in + at, words);
        md5steps::Lanes lanes{md5[0], md5[1], md5[2], md5[3]};
        encipherSumming<0>(chain, at / 8, evenKey_, oddKey_, out, lanes, words);
        encipherSumming<1>(chain, at / 8, evenKey_, oddKey_, out, lanes, words);
        encipherSumming<2>(chain, at / 8, evenKey_, oddKey_, out, lanes, words);
        encipherSumming<3>(chain, at / 8, evenKey_, oddKey_, out, lanes, words);
        md5[0] += lanes.a;
        md5[1] += lanes.b;
        md5[2] += lanes.c;
        md5[3] += lanes.d;
    }
    chain.end(iv);
}

void DesChain::cbcEncryptSummingPair(const SummingLane &a, const SummingLane &b, size_t n) const
{
    using namespace deschain;
    Q_ASSERT(n % 64 == 0);
    Chain chains[2] = {Chain(a.iv, a.in, n / 8), Chain(b.iv, b.in, n / 8)};
    // The sums are taken a piece at a time, while its bytes are in the
    // cache, before its blocks are written: between the rounds of two
    // chains they would leave the rounds too few registers. The two sums
    // go side by side as well.
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < n; at += kPiece) {
        const size_t piece = std::min(kPiece, n - at);
        for (size_t c = at; c < at + piece; c += 64)
            md5steps::addChunkPair(a.md5, a.in + c, b.md5, b.in + c);
        for (size_t i = at / 8; i < (at + piece) / 8; ++i) {
            quint64 left[2];
            quint64 right[2];
            chains[0].begin(i, left[0], right[0]);
            chains[1].begin(i, left[1], right[1]);
            desRounds<2>(left, right, evenKey_, oddKey_, [](int) {});
            chains[0].end(i, left[0], right[0], a.out);
            chains[1].end(i, left[1], right[1], b.out);
        }
    }
    chains[0].end(a.iv);
    chains[1].end(b.iv);
}

} // namespace orv
