#pragma once
// Folders chosen once and found again after they moved: a bookmark is a
// small versioned record of the folder (its path and its identity on disk,
// see docs/file-formats.md) kept in the preferences under a key. A folder
// that was moved is found by its identity near its old place, in the home
// folder or in a Trash; one that lies in a Trash counts as gone.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

// The bookmark data of an existing folder; nothing (and *error) otherwise.
std::optional<QByteArray> bookmarkData(const QString &folderPath, QString *error = nullptr);
// The folder's path now, ending in "/"; nothing when it cannot be found.
std::optional<QString> resolveBookmark(const QByteArray &data);

// Stores the folder's bookmark in `prefs` under key; reports a failure.
void setBookmark(const QString &key, const QString &path);
// The folder of the bookmark under key (with "/"; "" when it lies in a
// Trash), or defaultPath when it cannot be resolved. In Master mode or
// without a bookmark the default is stored as the bookmark and returned.
QString bookmarkPath(const QString &key, const QString &defaultPath, const QString &label);

// The progress window shown while a bookmark is resolved (installed by the
// application; without it nothing is shown).
void setBookmarkProgress(std::function<void(const QString &text)> show, std::function<void()> hide);

} // namespace orv
