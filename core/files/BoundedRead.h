#pragma once
// Reading what a device holds up to a limit: the buffer grows with what
// the device says it has (a file's size, a reply's received bytes), never
// to the limit ahead of it, so that many small reads under a large limit
// each cost their own size and no fresh mapping of the limit's size.

#include <QByteArray>
#include <QIODevice>

namespace orv {

// The device's bytes from its position on, at most limit + 1: a result
// longer than limit says the device held more than the limit allows.
QByteArray readUpTo(QIODevice &device, qint64 limit);

} // namespace orv
