#include "core/prefs/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {
// "OrVB", a version byte, then the absolute path in UTF-8.
const QByteArray kMagic = QByteArrayLiteral("OrVB\x01");
} // namespace

std::optional<QByteArray> folderBookmarkData(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        if (error)
            *error = folder.isEmpty() ? QStringLiteral("Für den Mandanten ist kein Daten-Ordner angegeben.")
                                      : QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(folder);
        return std::nullopt;
    }
    return kMagic + QDir::cleanPath(info.absoluteFilePath()).toUtf8();
}

std::optional<QString> resolveFolderBookmark(const QByteArray &data, QString *error)
{
    if (!data.startsWith(kMagic)) {
        if (error)
            *error = QStringLiteral("Unbekanntes Lesezeichen");
        return std::nullopt;
    }
    const QString path = QString::fromUtf8(data.mid(kMagic.size()));
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(path);
        return std::nullopt;
    }
    return path;
}

bool isInTrash(const QString &path)
{
    return path.contains(QLatin1String("/.Trash/")) || path.contains(QLatin1String("/.Trashes/"))
           || path.contains(QLatin1String("/.local/share/Trash/")) || path.contains(QLatin1String("/.Trash-"));
}

} // namespace orv
