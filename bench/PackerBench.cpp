// The packer of the data files' plain blocks, both ways, on 8 MB blocks:
// fixed records as the stores write them (256-byte records with a few
// fields set and the rest zero) and dense data with hardly a zero word.
// Beside it the deciphering of an 8 MB enciphered block (DES, as the
// dictionary blocks are written): one block after the other as cryptAll
// does, and many side by side in place as the reader does; and its
// enciphering along the one chain CBC allows, by the library's DES and by
// our own as the writer does, alone and with the MD5 of the block.
// Buffers are freed back to the heap and taken again, so the figures are
// those of memory already touched (the first touch of fresh memory is the
// reader's and writer's cost, not the packer's).
#include "bench/BenchMain.h"
#include "core/crypto/CbcDecipher.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesChain.h"
#include "core/crypto/Md5.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/Packer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <optional>

using namespace orv;

namespace {

constexpr qsizetype kBlock = 8 << 20;

// Records of 256 bytes: a Link, a status, dates, amounts and a few flags at
// fixed places, numbers that vary from record to record.
QByteArray recordBlock()
{
    QByteArray b(kBlock, '\0');
    quint32 x = 12345;
    for (qsizetype r = 0; r + 256 <= b.size(); r += 256) {
        x = x * 1664525u + 1013904223u;
        char *p = b.data() + r;
        le::put32(p, quint32(r / 256 + 1));
        le::put16(p + 4, quint16(1 + x % 9));
        le::put32(p + 8, 43000 + x % 3000);
        le::put32(p + 16, x >> 8);
        le::put32(p + 20, (x >> 8) * 119 / 100);
        le::put32(p + 40, x % 7 == 0 ? x : 0);
        le::put16(p + 96, quint16(x));
        le::put32(p + 128, x % 977);
        le::put32(p + 200, x % 3 == 0 ? 0x00010001u : 0);
    }
    return b;
}

// Dense data: every word set, as in enciphered or compressed content.
QByteArray denseBlock()
{
    QByteArray b(kBlock, '\0');
    quint32 x = 777;
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4) {
        x = x * 1664525u + 1013904223u;
        le::put32(b.data() + i, x | 0x00010001u);
    }
    return b;
}

const QByteArray &block(int kind)
{
    static const QByteArray records = recordBlock();
    static const QByteArray dense = denseBlock();
    return kind == 0 ? records : dense;
}

void PackBlock(benchmark::State &state)
{
    const QByteArray &plain = block(int(state.range(0)));
    qsizetype packed = 0;
    for (auto _ : state) {
        const QByteArray out = compress(plain);
        packed = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    state.counters["packed_share"] = double(packed) / double(plain.size());
}

void ExpandBlock(benchmark::State &state)
{
    const QByteArray &plain = block(int(state.range(0)));
    const QByteArray packed = compress(plain);
    for (auto _ : state) {
        ByteSource in(packed, QStringLiteral("Bench"));
        QByteArray out;
        if (!Expand(in, plain.size(), &out) || out.size() != plain.size()) {
            state.SkipWithError("expand failed");
            break;
        }
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

// Arg 0: one block after the other (cryptAll), 1: many side by side in place.
void DecipherBlock(benchmark::State &state)
{
    const QByteArray iv = QByteArray::fromHex("0123456789abcdef");
    const std::optional<QByteArray> cipher = cryptAll(block(1), true, dataFileKey(), iv, CRYPT_DES);
    if (!cipher) {
        state.SkipWithError("encipher failed");
        return;
    }
    QByteArray buffer(cipher->size(), Qt::Uninitialized);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            const std::optional<QByteArray> plain = cryptAll(*cipher, false, dataFileKey(), iv, CRYPT_DES);
            benchmark::DoNotOptimize(plain->constData());
            continue;
        }
        std::memcpy(buffer.data(), cipher->constData(), size_t(cipher->size()));
        CbcDecipher decipher(dataFileKey(), iv, CRYPT_DES);
        decipher.run(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(decipher.plainLength(buffer.constData() + buffer.size(), buffer.size()));
    }
    state.SetBytesProcessed(state.iterations() * cipher->size());
}

void nettleDesEncrypt(const void *ctx, size_t length, uint8_t *dst, const uint8_t *src)
{
    des_encrypt(static_cast<const des_ctx *>(ctx), length, dst, src);
}

// Arg 0: the library's DES in its CBC mode, 1: our own chain; 2 and 3 the
// same with the MD5 of the plain bytes as the writer takes it: the
// library's after each piece of 256 KB, and ours stepped between the rounds;
// 4 as 3 with the bytes in two chains (two files) enciphered side by side.
void EncipherBlock(benchmark::State &state)
{
    const QByteArray &plain = block(1);
    const auto *in = reinterpret_cast<const uint8_t *>(plain.constData());
    const auto *key = reinterpret_cast<const uint8_t *>(dataFileKey().constData());
    QByteArray buffer(plain.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<uint8_t *>(buffer.data());
    des_ctx ctx;
    des_set_key(&ctx, key);
    const DesChain chain(key);
    constexpr size_t kPiece = 256 * 1024;
    const auto n = size_t(plain.size());
    for (auto _ : state) {
        uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        switch (state.range(0)) {
        case 0: cbc_encrypt(&ctx, nettleDesEncrypt, 8, iv, n, out, in); break;
        case 1: chain.cbcEncrypt(iv, in, out, n); break;
        case 2: {
            Md5Sum md5;
            for (size_t at = 0; at < n; at += kPiece) {
                md5.add(plain.constData() + at, qsizetype(kPiece));
                cbc_encrypt(&ctx, nettleDesEncrypt, 8, iv, kPiece, out + at, in + at);
            }
            benchmark::DoNotOptimize(md5.digest());
            break;
        }
        case 3: {
            quint32 sum[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
            chain.cbcEncryptSumming(iv, in, out, n, sum);
            benchmark::DoNotOptimize(sum);
            break;
        }
        default: {
            // Two chains side by side, each over half the bytes.
            quint32 sums[2][4] = {{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
                                  {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}};
            uint8_t iv2[8] = {8, 7, 6, 5, 4, 3, 2, 1};
            const size_t half = n / 2 - n / 2 % 64;
            chain.cbcEncryptSummingPair({iv, in, out, sums[0]}, {iv2, in + half, out + half, sums[1]}, half);
            benchmark::DoNotOptimize(sums);
        }
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

// Arg 0: fixed records, 1: dense data.
BENCHMARK(PackBlock)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandBlock)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecipherBlock)->ArgName("side_by_side")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EncipherBlock)->ArgName("own_chain_md5")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Blocks this size come from the heap and go back to it, not to the system.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return bench::run<QCoreApplication>(argc, argv);
}
