#pragma once
// Several byte sequences enciphered with DES in CBC mode, each into the
// bytes cryptAll gives for it (its own IV, PKCS7 padding) and with the MD5
// of its plain bytes: the enciphered blocks of several data files saved
// together. One chain cannot go faster than one block's rounds at a time,
// but two independent chains go through the rounds side by side
// (DesChain::cbcEncryptSummingPair) in about two thirds of the time they
// take one after the other. So while one sequence is enciphered and its
// bytes are written, the longest of those still waiting runs beside it, in
// place; when that one's turn comes, the part already enciphered is only
// handed on.

#include "core/crypto/DesChain.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

class DesCbcBatch {
public:
    // key as cryptAll takes it (8 bytes; missing bytes count as zero).
    explicit DesCbcBatch(const QByteArray &key);
    DesCbcBatch(const DesCbcBatch &) = delete;
    DesCbcBatch &operator=(const DesCbcBatch &) = delete;

    // A sequence to encipher with iv (8 bytes; missing bytes count as
    // zero): its plain bytes, which are enciphered in place and must stay
    // until its run; the array grows by the padding now. Its number.
    qsizetype add(QByteArray *bytes, const QByteArray &iv);

    // Enciphers sequence i to its end and hands all its cipher bytes to
    // `take` in order, piece by piece as they are made. Gives the MD5
    // digest of its plain bytes, or nothing when `take` refused a piece
    // (or the sequence ran before: each runs once; its array may go then).
    using Take = std::function<bool(const char *data, qsizetype n)>;
    std::optional<QByteArray> run(qsizetype i, const Take &take);

private:
    struct Job {
        QByteArray *bytes = nullptr;
        qsizetype plain = 0;  // plain bytes
        qsizetype whole = 0;  // of them in whole 64-byte chunks
        qsizetype done = 0;   // enciphered so far
        bool finished = false; // the padding's blocks too
        bool ran = false;
        uint8_t iv[8] = {};
        quint32 md5[4] = {};
        QByteArray digest;

        uint8_t *at() { return reinterpret_cast<uint8_t *>(bytes->data()) + done; }
        // Whole chunks still to encipher (none once the padding is done too).
        size_t left() const { return done < whole ? size_t(whole - done) : 0; }
    };
    void finish(Job &job);
    Job *companionOf(qsizetype i);

    DesChain chain_;
    std::vector<Job> jobs_;
};

} // namespace orv
