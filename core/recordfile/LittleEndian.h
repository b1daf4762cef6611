#pragma once
// Explicit little-endian field codecs for the fixed byte layouts of the
// data files. Callers check the buffer size before reading.

#include <QByteArray>
#include <QtEndian>

namespace orv::le {

inline quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
inline quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }
inline quint64 u64(const char *p) { return qFromLittleEndian<quint64>(p); }
inline void put16(char *p, quint16 v) { qToLittleEndian<quint16>(v, p); }
inline void put32(char *p, quint32 v) { qToLittleEndian<quint32>(v, p); }
inline void put64(char *p, quint64 v) { qToLittleEndian<quint64>(v, p); }

} // namespace orv::le
