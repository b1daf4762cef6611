#include "core/prefs/FolderBookmark.h"

#include "core/files/Bookmarks.h"
#include "core/files/FileOps.h"

#include <QFileInfo>

namespace orv {

// The firm list keeps its data folders as the file layer's bookmarks, which
// find a moved folder again by its identity.
std::optional<QByteArray> folderBookmarkData(const QString &folder, QString *error)
{
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("Für den Mandanten ist kein Daten-Ordner angegeben.");
        return std::nullopt;
    }
    if (!QFileInfo(folder).isAbsolute()) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(folder);
        return std::nullopt;
    }
    return bookmarkData(folder, error);
}

std::optional<QString> resolveFolderBookmark(const QByteArray &data, QString *error)
{
    const std::optional<QString> path = resolveBookmark(data);
    if (!path) {
        if (error)
            *error = QStringLiteral("Der Ordner des Lesezeichens existiert nicht.");
        return std::nullopt;
    }
    // A folder in a Trash resolves to "": the caller drops it silently.
    QString folder = *path;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool isInTrash(const QString &path) { return !nonTrashPath(path).has_value(); }

} // namespace orv
