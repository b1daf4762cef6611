#pragma once
// Reading what a device holds up to a limit: the buffer grows with what
// the device says it has (a file's size, a reply's received bytes), never
// to the limit ahead of it, so that many small reads under a large limit
// each cost their own size and no fresh mapping of the limit's size.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace orv {

// The device's bytes from its position on, at most limit + 1: a result
// longer than limit says the device held more than the limit allows.
QByteArray readUpTo(QIODevice &device, qint64 limit);

// The same for the file at path, read directly: expected is the size the
// caller was told (one read fills it, one more finds the end), so that a
// folder of many small files costs an open, two reads and a close per
// file. nullopt when the file cannot be opened (a QFile then says why).
std::optional<QByteArray> readFileUpTo(const QString &path, qint64 limit, qint64 expected);

} // namespace orv
