/*
 * Enciphers the added sequences in place and hands on the bytes of each when its turn comes. add()
 * fixes a job's lengths and starts its IV and MD5 state. run() moves the job's done mark through
 * the whole chunks, taking a waiting job along where there is one, and finish() closes either of
 * them. Jobs share only the round keys, so the pairing changes no byte of the result.
 */
#include "core/crypto/DesCbcBatch.h"

#include "core/crypto/Cipher.h"
#include "core/crypto/Md5Steps.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

constexpr qsizetype kBatchChunk = 64;
constexpr int kBatchBlock = 8;
// The cipher bytes go on in pieces of this size, while they are in the cache.
constexpr qsizetype kHandOverPiece = 256 * 1024;
// left() is a multiple of 64 too, so the smallest of these lengths is one as well, as the summing
// calls of chain_ require.
static_assert(kHandOverPiece % kBatchChunk == 0);

QByteArray batchFirstBytes(const QByteArray &bytes, int n)
{
    QByteArray out = bytes.left(n);
    if (out.size() < n)
        out.append(QByteArray(n - out.size(), '\0'));
    return out;
}

} // namespace

DesCbcBatch::DesCbcBatch(const QByteArray &key)
    : chain_(reinterpret_cast<const uint8_t *>(batchFirstBytes(key, kBatchBlock).constData()))
{}

qsizetype DesCbcBatch::add(QByteArray *bytes, const QByteArray &iv)
{
    Job job;
    job.bytes = bytes;
    // Read before the array grows below: 100 plain bytes give whole 64 and an array of 104.
    job.plain = bytes->size();
    job.whole = job.plain - job.plain % kBatchChunk;
    memcpy(job.iv, batchFirstBytes(iv, kBatchBlock).constData(), kBatchBlock);
    memcpy(job.md5, md5steps::kInit, sizeof job.md5);
    bytes->resize(cipheredLength(job.plain, CRYPT_DES));
    jobs_.push_back(job);
    return qsizetype(jobs_.size()) - 1;
}

// The last bytes (less than a chunk) with their padding, and the digest.
void DesCbcBatch::finish(Job &job)
{
    uint8_t last[kBatchChunk];
    const qsizetype tail = job.plain - job.whole;
    const qsizetype full = tail - tail % kBatchBlock;
    // From 1 to 8. A tail of 36 has 32 bytes in full blocks and gets 4, so 40 are enciphered; an
    // empty tail gets a block of eights. The longest tail, 63, just fills last.
    const int pad = kBatchBlock - int(tail - full);
    memcpy(last, job.at(), size_t(tail));
    memset(last + tail, pad, size_t(pad));
    job.digest = md5steps::finish(job.md5, last, int(tail), quint64(job.plain));
    chain_.cbcEncrypt(job.iv, last, job.at(), size_t(full + kBatchBlock));
    job.done = job.bytes->size();
    job.finished = true;
}

// The sequence to run beside i: the one with the most whole chunks left of
// those whose run is still to come.
DesCbcBatch::Job *DesCbcBatch::companionOf(qsizetype i)
{
    Job *best = nullptr;
    for (qsizetype k = 0; k < qsizetype(jobs_.size()); ++k) {
        Job &job = jobs_[size_t(k)];
        if (k != i && !job.ran && !job.finished && job.left() > 0 && (!best || job.left() > best->left()))
            best = &job;
    }
    return best;
}

std::optional<QByteArray> DesCbcBatch::run(qsizetype i, const Take &take)
{
    if (i < 0 || i >= qsizetype(jobs_.size()) || jobs_[size_t(i)].ran)
        return std::nullopt;
    // The reference holds only while jobs_ does not grow, so take must not call add().
    Job &job = jobs_[size_t(i)];
    // Set before any work, so that later runs pass over this job as a companion even when take
    // refused a piece.
    job.ran = true;
    qsizetype given = 0;
    auto hand = [&](qsizetype upTo) {
        for (; given < upTo;) {
            const qsizetype n = std::min(kHandOverPiece, upTo - given);
            if (!take(job.bytes->constData() + given, n))
                return false;
            given += n;
        }
        return true;
    };
    // What was enciphered beside other sequences is only handed on.
    if (!hand(job.done))
        return std::nullopt;
    while (job.left() > 0) {
        size_t n = std::min(size_t(kHandOverPiece), job.left());
        if (Job *other = companionOf(i)) {
            n = std::min(n, other->left());
            chain_.cbcEncryptSummingPair({job.iv, job.at(), job.at(), job.md5},
                                         {other->iv, other->at(), other->at(), other->md5}, n);
            other->done += qsizetype(n);
            if (other->left() == 0)
                finish(*other);
        } else {
            chain_.cbcEncryptSumming(job.iv, job.at(), job.at(), n, job.md5);
        }
        job.done += qsizetype(n);
        if (!hand(job.done))
            return std::nullopt;
    }
    // Already finished if its last chunk was enciphered beside another job; a sequence shorter
    // than one chunk is enciphered here alone.
    if (!job.finished)
        finish(job);
    if (!hand(job.done))
        return std::nullopt;
    return job.digest;
}

} // namespace orv
