#pragma once
// A byte array's bytes as nettle's functions take them.

#include <QByteArray>

#include <cstdint>

namespace orv {

inline const uint8_t *nettleBytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }
inline uint8_t *nettleBytes(QByteArray &b) { return reinterpret_cast<uint8_t *>(b.data()); }

} // namespace orv
