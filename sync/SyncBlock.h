#pragma once
// The unit of the sync protocol: a 32-byte header of eight little-endian
// 32-bit words followed by the sealed payload (SyncCrypto.h). Here are the
// header, its codec, the command words and result codes, the limits, the
// arithmetic of the 32-bit header times, and cutBlock: the pure function
// that finds the next whole block in a receive buffer. Nothing here trusts
// the peer: every length is checked before it is used.

#include "core/time/TimeBase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace orv {

inline constexpr quint32 kSyncStart = 0xD64A74AB; // the bytes AB 74 4A D6 on the wire
inline constexpr qsizetype kSyncHeaderSize = 32;
inline constexpr qsizetype kSyncBlockMax = 2000000;  // header and payload
inline constexpr qsizetype kSyncBufferMax = 5000000; // each connection's input and output buffer
inline constexpr qsizetype kSyncReadMax = 100000;    // bytes taken from the socket per read
// The sync protocol's data version, sent as "DatVersion" in the status.
// Raised above the data files' version when the blocks became sealed with
// the firm's secret: an older station cannot take part.
inline constexpr qint64 kSyncDataVersion = 0x0F060000;

// Command words. Data codes have the low 4 bits zero; an answer is the
// code plus the receiver's SyncResult.
inline constexpr quint32 BJ_AKN = 1;
inline constexpr quint32 BJ_PING = 16;
inline constexpr quint32 BJ_SERVER_STATUS = 48;
inline constexpr quint32 BJ_CLIENT_STATUS = 64;
// A client's first block, sent as soon as it is connected, before the
// server's status: sealed under the handshake key, it shows the server a
// station of the firm among connections that wait for a place.
inline constexpr quint32 BJ_CLIENT_HELLO = 80;
inline constexpr qsizetype kHelloNonceBytes = 16;

// What a record receiver returns; added to the data code it forms the answer.
enum SyncResult : int {
    SyncApplied = 1,
    SyncBothChanged = 2, // never returned
    SyncNoAnswer = 3,    // an answer, a foreign code, or nothing synchronised here: not answered
    SyncTargetNewer = 4,
    SyncDialogOpen = 5,
    SyncWrongFileId = 6,
};

inline bool isAnswerBef(quint32 bef) { return (bef & 0xF) != 0; }
inline bool isStatusBef(quint32 bef)
{
    return bef == BJ_SERVER_STATUS || bef == BJ_CLIENT_STATUS || bef == BJ_CLIENT_STATUS + BJ_AKN ||
           bef == BJ_CLIENT_HELLO;
}
inline bool isPingBef(quint32 bef) { return bef == BJ_PING || bef == BJ_PING + BJ_AKN; }
// The text of the result a block carries (bef & 7), for the receive log.
QString syncResultText(quint32 bef);

struct SyncBlockHeader {
    quint32 start = kSyncStart;
    quint32 bef = 0;
    quint32 recId = 0;      // the record's Link; 0 in status blocks
    quint32 changetime = 0; // the record's "ChangeTime", low 32 bits of Seconds1904
    quint32 fileId = 0;     // "FileId" of the sending store; 0 in status and ping blocks
    quint32 sendtime = 0;   // the sender's clock, low 32 bits of Seconds1904
    quint32 checksum = 0;   // byte sum of the payload as it travels, modulo 2^32
    quint32 len = 0;        // payload bytes behind the header
};

namespace syncheader {
inline constexpr int kStart = 0, kBef = 4, kRecId = 8, kChangetime = 12, kFileId = 16, kSendtime = 20, kChecksum = 24,
                     kLen = 28;
static_assert(kLen + 4 == kSyncHeaderSize, "eight 32-bit words");
} // namespace syncheader

QByteArray encodeHeader(const SyncBlockHeader &h);
// Reads 32 bytes (the caller checked there are that many).
SyncBlockHeader decodeHeader(QByteArrayView bytes);
quint32 payloadChecksum(QByteArrayView payload);

// 32-bit header times: Seconds1904 cut to their low 32 bits, compared with
// serial-number arithmetic so that they stay comparable across the wrap on
// 6 February 2040.
inline quint32 toHeaderTime(Seconds1904 s) { return quint32(quint64(s)); }
inline qint32 headerTimeDiff(quint32 a, quint32 b) { return qint32(a - b); }
// The full time of a header time, taken as the one nearest to `near`.
inline Seconds1904 fromHeaderTime(quint32 t, Seconds1904 near) { return near + headerTimeDiff(t, toHeaderTime(near)); }

// The next block in a receive buffer.
struct CutBlock {
    enum Kind {
        NeedMore,    // no whole block yet; consumed bytes of junk may still be dropped
        Block,       // a whole block with a matching checksum
        BadChecksum, // a whole block whose checksum differs: drop it
        TooLong,     // a header claims more than the block limit: the stream cannot be trusted
    };
    Kind kind = NeedMore;
    qsizetype consumed = 0; // bytes to drop from the front (junk, and the block itself)
    qsizetype skipped = 0;  // junk bytes among them, at the front
    SyncBlockHeader header;
    QByteArrayView payload; // into the buffer
};
// Skips junk up to the first start sequence (a lone 0xAB is junk too, the
// bytes after it are looked at again), then waits for the whole block.
CutBlock cutBlock(QByteArrayView buffer);

} // namespace orv
