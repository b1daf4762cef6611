#pragma once
// The change test of fixed records: an edit dialog keeps the MD5 digest of
// the record it opens and compares at OK.

#include <QByteArray>

namespace orv {

QByteArray md5OfBytes(const void *bytes, qsizetype length); // 16 bytes
// True when the bytes' digest differs from the stored 16-byte digest.
bool bytesChanged(const void *bytes, qsizetype length, const QByteArray &storedDigest);

} // namespace orv
