#pragma once
// Persistent references to folders (the firm list's data folders), as the
// file layer's bookmarks (core/files/Bookmarks.h) with the firm list's
// messages.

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
