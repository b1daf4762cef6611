#pragma once
// Persistent references to folders (the firm list's data folders). For
// now the reference holds the folder's absolute path; the file layer's
// bookmarks can replace these two functions without changing callers.

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

// The bookmark data of a folder, or nothing with a description of why.
std::optional<QByteArray> folderBookmarkData(const QString &folder, QString *error);
// The folder path (without trailing "/") the data refer to, or nothing
// when they cannot be read or the folder is gone.
std::optional<QString> resolveFolderBookmark(const QByteArray &data, QString *error);
// True when the path lies in a trash folder.
bool isInTrash(const QString &path);

} // namespace orv
