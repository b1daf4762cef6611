#pragma once
// The one way the program replaces a file's content: the new bytes go into
// a file beside it, are flushed to disk, and only then renamed over the old
// one, so that a stop half-way leaves either the old or the new file, never
// a broken one. Every writer of data files and preferences uses it.

#include <QByteArray>
#include <QString>

namespace orv {

// Returns 0 on success and -1 on any failure (short write, full disk, an
// error from flush, fsync or rename); `error` then says why. The old file
// is left untouched on failure.
int replaceFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace orv
