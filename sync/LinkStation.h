#pragma once
// The station that made a record: the top byte of the record's link.

#include <QtGlobal>

namespace orv {

inline qint64 stationOfLink(qint32 link) { return qint64(quint32(link) >> 24); }

} // namespace orv
