#pragma once
// What lies at a path the program reads and replaces as a whole (data
// files, "Preferences", the protocol): these must be regular files. A
// symbolic link counts as what it points to, so a link to a regular file is
// followed; a link to anything else, a dangling link, a folder, a device, a
// pipe or a socket is refused, so that a save never replaces a device node
// or writes through a link into some other place.

#include <QDateTime>
#include <QString>

namespace orv {

enum class FileKind {
    Missing, // nothing there (not even a dangling link)
    Regular, // a regular file, directly or behind links
    Other,   // anything else; never read as data and never written
};

// With modifiedUtc and size, a regular file's modification time (UTC) and
// size, from the same look, so that a reader needs no second one nor a
// time-zone conversion.
FileKind fileKindAt(const QString &path, QDateTime *modifiedUtc = nullptr, qint64 *size = nullptr);

// The German box text for a path of kind Other: which file, what it is
// instead, and that nothing is written there.
QString notRegularFileText(const QString &path);

} // namespace orv
