#pragma once
// The protection of the sync blocks. Each firm has one sync secret, made on
// the server and typed into every client as the pairing code; nothing that
// does not know it can read, forge or replay a block:
// - every payload is sealed with AES-256-GCM: a 12-byte nonce, the
//   enciphered bytes and a 16-byte tag, with the block's header (its
//   checksum field as 0) as associated data;
// - the status blocks are sealed under a key drawn from the secret alone,
//   and each side proves the secret over the other side's fresh challenge;
// - every later block is sealed under a key of that connection and
//   direction (drawn from the secret and both challenges) with a counter
//   as nonce, which the receiver only lets rise.

#include "sync/SyncBlock.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

inline constexpr qsizetype kSyncSecretBytes = 20; // 160 bits: 32 characters of pairing code
inline constexpr qsizetype kSyncKeyBytes = 32;
inline constexpr qsizetype kSyncChallengeBytes = 32;
inline constexpr qsizetype kSealNonceBytes = 12;
inline constexpr qsizetype kSealTagBytes = 16;
inline constexpr qsizetype kSealOverhead = kSealNonceBytes + kSealTagBytes;
// The largest plain payload a block can carry.
inline constexpr qsizetype kSyncPayloadMax = kSyncBlockMax - kSyncHeaderSize - kSealOverhead;

QByteArray randomBytes(qsizetype n);
QByteArray newSyncSecret();
// The secret as the user reads and types it: 32 letters and digits of
// base 32 in groups of four, "ABCD-EFGH-…".
QString pairingCode(const QByteArray &secret);
// Reads a typed pairing code: case, blanks and dashes do not matter, and
// the digits 0, 1 and 8 count as O, I and B. Nothing when it is no code.
std::optional<QByteArray> parsePairingCode(const QString &text);

// A 32-byte key for one purpose (HKDF with SHA-256 over the secret).
QByteArray deriveSyncKey(const QByteArray &secret, QByteArrayView purpose, QByteArrayView context = {});
// HMAC-SHA-256 of the parts, in order.
QByteArray syncProof(const QByteArray &key, std::initializer_list<QByteArrayView> parts);
// Compares in constant time.
bool sameSecretBytes(const QByteArray &a, const QByteArray &b);

// The nonce of a counter (4 zero bytes, then the counter big-endian), and back.
QByteArray counterNonce(quint64 counter);
std::optional<quint64> nonceCounter(QByteArrayView sealedPayload);

// A whole block: the header with `len` and `checksum` filled in, then the
// sealed payload.
QByteArray sealBlock(const QByteArray &key, const QByteArray &nonce, SyncBlockHeader header, QByteArrayView plain);
// The plain payload of a received block, or nothing when the tag does not
// match (another key, a changed header or payload) or it is too short.
std::optional<QByteArray> openBlock(const QByteArray &key, const SyncBlockHeader &header, QByteArrayView sealed);

} // namespace orv
