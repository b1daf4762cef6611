/*
 * Turns block headers into bytes and back, sums payloads and cuts the next block out of a receive
 * buffer. cutBlock() ties these together: it finds the start bytes, decodes the header, checks its
 * length and then compares the payload's sum. It keeps no state between calls; the caller drops
 * `consumed` bytes and calls again.
 */
#include "sync/SyncBlock.h"

#include <QtEndian>
#include <cstring>

namespace orv {

QString syncResultText(quint32 bef)
{
    static const char *const texts[8] = {"",
                                         "OK",
                                         "Beide Seiten sind geändert",
                                         "Error",
                                         "Ziel ist neuer",
                                         "Dialog ist offen",
                                         "Falsche File-ID",
                                         "Darf nicht vorkommen"};
    // The mask keeps the index within the eight texts: 17, a ping's answer, gives 1 and "OK"; a
    // plain ping, 16, gives 0 and the empty text.
    return QString::fromUtf8(texts[bef & 7]);
}

QByteArray encodeHeader(const SyncBlockHeader &h)
{
    // The bytes may start uninitialized because the eight words below fill all 32.
    QByteArray out(kSyncHeaderSize, Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(out.data());
    using namespace syncheader;
    qToLittleEndian(h.start, p + kStart);
    qToLittleEndian(h.bef, p + kBef);
    qToLittleEndian(h.recId, p + kRecId);
    qToLittleEndian(h.changetime, p + kChangetime);
    qToLittleEndian(h.fileId, p + kFileId);
    qToLittleEndian(h.sendtime, p + kSendtime);
    qToLittleEndian(h.checksum, p + kChecksum);
    qToLittleEndian(h.len, p + kLen);
    return out;
}

SyncBlockHeader decodeHeader(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() >= kSyncHeaderSize);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    using namespace syncheader;
    SyncBlockHeader h;
    h.start = qFromLittleEndian<quint32>(p + kStart);
    h.bef = qFromLittleEndian<quint32>(p + kBef);
    h.recId = qFromLittleEndian<quint32>(p + kRecId);
    h.changetime = qFromLittleEndian<quint32>(p + kChangetime);
    h.fileId = qFromLittleEndian<quint32>(p + kFileId);
    h.sendtime = qFromLittleEndian<quint32>(p + kSendtime);
    h.checksum = qFromLittleEndian<quint32>(p + kChecksum);
    h.len = qFromLittleEndian<quint32>(p + kLen);
    return h;
}

quint32 payloadChecksum(QByteArrayView payload)
{
    quint32 sum = 0;
    // char can be signed; without the cast a byte FF would count as -1. The bytes FF 02 give 257.
    for (char c : payload)
        sum += quint8(c);
    return sum;
}

// The payload in the result points into the buffer without a copy, so it must be used before the
// buffer is changed.
CutBlock cutBlock(QByteArrayView buffer)
{
    static const char startBytes[4] = {char(0xAB), char(0x74), char(0x4A), char(0xD6)};
    CutBlock r;
    const qsizetype n = buffer.size();
    // Junk: everything before the first whole start sequence. A start
    // sequence cut off by the end of the buffer is kept for the next read.
    qsizetype s = 0;
    while (s < n) {
        const void *ab = std::memchr(buffer.data() + s, 0xAB, size_t(n - s));
        if (!ab) {
            s = n;
            break;
        }
        s = static_cast<const char *>(ab) - buffer.data();
        // Near the end fewer than four bytes are compared: a buffer ending in AB 74 matches on two
        // and keeps them.
        const qsizetype have = std::min<qsizetype>(4, n - s);
        if (std::memcmp(buffer.data() + s, startBytes, size_t(have)) == 0)
            break;
        // Moves on by one byte only: in AB AB 74 4A D6 the second AB is the true start, and
        // `skipped` becomes 1.
        ++s;
    }
    r.skipped = s;
    r.consumed = s;
    if (n - s < kSyncHeaderSize)
        return r;
    r.header = decodeHeader(buffer.sliced(s, kSyncHeaderSize));
    // Checked before waiting for the payload, as a block over the limit might never fit the
    // buffer. The largest payload is 1999968 bytes.
    if (r.header.len > quint32(kSyncBlockMax - kSyncHeaderSize)) {
        r.kind = CutBlock::TooLong;
        r.consumed = n;
        return r;
    }
    const qsizetype end = s + kSyncHeaderSize + qsizetype(r.header.len);
    if (end > n)
        return r;
    r.payload = buffer.sliced(s + kSyncHeaderSize, qsizetype(r.header.len));
    // Set for a wrong checksum too, so that the caller goes on with the block behind it.
    r.consumed = end;
    r.kind = payloadChecksum(r.payload) == r.header.checksum ? CutBlock::Block : CutBlock::BadChecksum;
    return r;
}

} // namespace orv
