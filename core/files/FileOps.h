#pragma once
// Paths and folders of the program: folders end in "/", symbolic links
// stand for alias files, failures are shown in the error box with the path
// in its display form. Results: 0 success, -1 failure, -3 item missing.

#include "core/record/ValueKinds.h"

#include <QString>
#include <optional>

namespace orv {

// base + name + "/", resolved; with create the folder (and its parents) is
// made when absent. The path is returned whether that worked or not.
QString subFolder(const QString &base, const QString &name, bool create);
// The target of a symbolic link ("/" appended when asked); other paths unchanged.
QString resolvedPath(const QString &path, bool trailingSlash);
// folder + name, resolved, without a trailing "/".
QString joinPath(const QString &folder, const QString &name);

// folder + a name that came from outside (an import, an attachment, a
// format): nothing when the name could leave the folder or is no name at
// all (empty, absolute, a ".." part, a NUL character).
std::optional<QString> joinOutsideName(const QString &folder, const QString &name);

// The folder path with "/"; nothing when the folder lies in a Trash.
std::optional<QString> nonTrashPath(const QString &folderPath);

int makeDir(const QString &path);

// Size in bytes; -3 when the item cannot be examined (with report shown).
qint64 fileSize(const QString &path, bool report);

struct FileInfo {
    bool isDirectory = false;
    qint64 size = 0;
    qint64 creationTime = 0; // seconds since 1970 plus the local offset now
    qint64 modificationTime = 0;
    quint32 typeCode = 0;
    quint32 creatorCode = 0;
};

int fileInfo(const QString &path, FileInfo &info);

// The last path component (the whole path in Debug mode); "" when missing.
QString fileDisplayName(const QString &path);

// kind 0 expects a file, 1 a folder, any other anything.
int fileRemove(const QString &path, int kind);

} // namespace orv
