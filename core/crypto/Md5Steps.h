#pragma once
// The steps of MD5 one by one, for the passes that encipher or decipher
// and sum a block at once (DesChain::cbcEncryptSumming,
// DesBlocks::cbcDecryptSumming): there the steps sit between the DES
// rounds, so that the two run side by side. Gives
// exactly the digest of any MD5 (Md5.h, the library's, is the reference).

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

namespace orv::md5steps {

inline constexpr quint32 kInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// The additive constants of the 64 steps.
inline constexpr quint32 kAdd[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The message word each step adds.
constexpr int wordOf(int step)
{
    switch (step / 16) {
    case 0: return step;
    case 1: return (5 * step + 1) % 16;
    case 2: return (3 * step + 5) % 16;
    default: return (7 * step) % 16;
    }
}

// The rotation of each step, by its quarter and its place in a group of four.
inline constexpr int kRotation[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The running values a, b, c, d of a chunk; each step makes a new b and
// the others move one place on.
struct Lanes {
    quint32 a, b, c, d;
};

constexpr quint32 rotl(quint32 x, int s) { return (x << s) | (x >> (32 - s)); }

// Step `index` (0-63) with the message word it adds. Its quarter and
// place (index / 16 and index % 4) come apart so that where the index is
// not known when compiling they still are, and the rotation is fixed.
[[gnu::always_inline]] inline void stepWith(Lanes &v, int quarter, int place, int index, quint32 word)
{
    quint32 f;
    switch (quarter) {
    case 0: f = v.d ^ (v.b & (v.c ^ v.d)); break;
    case 1: f = v.c ^ (v.d & (v.b ^ v.c)); break;
    case 2: f = v.b ^ v.c ^ v.d; break;
    default: f = v.c ^ (v.b | ~v.d); break;
    }
    const quint32 addend = kAdd[index] + word;
    const quint32 b = v.b + rotl(v.a + addend + f, kRotation[quarter][place]);
    v = {v.d, b, v.b, v.c};
}

// The same with the chunk's 16 message words at hand.
[[gnu::always_inline]] inline void step(Lanes &v, int quarter, int place, int index, const quint32 *words)
{
    stepWith(v, quarter, place, index, words[wordOf(index)]);
}

// The 16 message words of a 64-byte chunk (little-endian).
inline void loadWords(const uint8_t *chunk, quint32 words[16])
{
    for (int i = 0; i < 16; ++i)
        words[i] = quint32(chunk[4 * i]) | quint32(chunk[4 * i + 1]) << 8 | quint32(chunk[4 * i + 2]) << 16 |
                   quint32(chunk[4 * i + 3]) << 24;
}

// Sums one whole chunk into the state.
inline void addChunk(quint32 state[4], const uint8_t *chunk)
{
    quint32 words[16];
    loadWords(chunk, words);
    Lanes v{state[0], state[1], state[2], state[3]};
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i)
        step(v, i / 16, i % 4, i, words);
    state[0] += v.a;
    state[1] += v.b;
    state[2] += v.c;
    state[3] += v.d;
}

// Sums a whole chunk of each of two independent streams: each stream's
// steps wait on the one before, and the other's fill that wait, so both
// take little more than one.
inline void addChunkPair(quint32 first[4], const uint8_t *firstChunk, quint32 second[4], const uint8_t *secondChunk)
{
    quint32 words[2][16];
    loadWords(firstChunk, words[0]);
    loadWords(secondChunk, words[1]);
    Lanes v{first[0], first[1], first[2], first[3]};
    Lanes w{second[0], second[1], second[2], second[3]};
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        step(v, i / 16, i % 4, i, words[0]);
        step(w, i / 16, i % 4, i, words[1]);
    }
    first[0] += v.a;
    first[1] += v.b;
    first[2] += v.c;
    first[3] += v.d;
    second[0] += w.a;
    second[1] += w.b;
    second[2] += w.c;
    second[3] += w.d;
}

// Sums the n bytes (whole chunks) at `at` into the state.
inline void addChunks(quint32 state[4], const uint8_t *at, size_t n)
{
    for (size_t i = 0; i + 64 <= n; i += 64)
        addChunk(state, at + i);
}

// The digest after the last n (< 64) bytes of `total` bytes in all: the
// tail, the bit 1, zeros and the length in bits.
inline QByteArray finish(quint32 state[4], const uint8_t *tail, int n, quint64 total)
{
    uint8_t last[128] = {};
    if (n > 0)
        memcpy(last, tail, size_t(n));
    last[n] = 0x80;
    const int chunks = n < 56 ? 1 : 2;
    const quint64 bits = total * 8;
    for (int i = 0; i < 8; ++i)
        last[64 * chunks - 8 + i] = uint8_t(bits >> (8 * i));
    for (int c = 0; c < chunks; ++c)
        addChunk(state, last + 64 * c);
    QByteArray digest(16, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i)
        digest[i] = char(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

} // namespace orv::md5steps
