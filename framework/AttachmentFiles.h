#pragma once
// Where the files of attachments lie and how they are copied. An
// attachment of a record is a copy in the firm's attachment folder named
// folder + prefix ("P" contacts, "A" articles, "B" bookings, "F" documents)
// + the record's Link + "_" + the entry's Link (both upper-case hex) + "_"
// + the file's own name; or a folder inside the firm's special folder,
// kept as a path relative to it.
//
// The names arrive from other stations through the sync, so none is
// trusted: a file name must be one single name, and every path is
// canonicalised and must lie inside its folder before anything opens,
// copies or removes it.

#include <QString>
#include <optional>

namespace orv {

// One name: not empty, no "/", not "." or "..", no NUL.
bool isSingleFileName(const QString &name);

// Whether the path lies inside the folder (not the folder itself), both
// canonicalised; a path that does not exist yet counts by its parent.
bool liesInside(const QString &path, const QString &folder);

// The attachment file of an entry; nothing when the name is unsafe or the
// path would leave the folder.
std::optional<QString> attachmentFilePath(const QString &folder, const QString &prefix, qint64 parentLink,
                                          qint64 entryLink, const QString &file);

// The folder of a folder entry (relative to the special folder); nothing
// when it would leave the special folder.
std::optional<QString> attachmentFolderPath(const QString &jobsFolder, const QString &relative);

// The path of a chosen folder relative to the special folder; nothing when
// it does not lie inside.
std::optional<QString> relativeToJobsFolder(const QString &path, const QString &jobsFolder);

// Copies a file; the error text on failure, empty on success. An existing
// target is replaced only through a complete copy.
QString copyAttachmentFile(const QString &source, const QString &target);

// The name under which a file is copied into a folder: its own name, or
// "name - Kopie.ext" when a file of that name is there already.
QString copyNameInFolder(const QString &folder, const QString &file);

} // namespace orv
