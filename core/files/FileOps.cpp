/*
 * Builds folder and file paths by joining strings, and examines or removes what lies at them.
 * subFolder gives a path ending in "/", which joinPath needs because it adds no separator; both
 * pass through resolvedPath, so callers go on with a link's target. joinOutsideName checks its
 * name instead and follows no link. fileSize and fileInfo also look through links, while
 * fileRemove acts on the link itself.
 */
#include "core/files/FileOps.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TypeCodes.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace orv {

QString resolvedPath(const QString &path, bool trailingSlash)
{
    // With a trailing "/" the system would look at the link's target and the link would go
    // unnoticed, so the slash is taken off for the look. The root "/" keeps its only character.
    const QFileInfo info(path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path);
    if (!info.isSymLink())
        return path;
    QString target = info.symLinkTarget();
    if (target.isEmpty())
        return path;
    if (trailingSlash && !target.endsWith(u'/'))
        target += u'/';
    return target;
}

QString subFolder(const QString &base, const QString &name, bool create)
{
    QString path = resolvedPath(fmt("%@%@/", base, name), true);
    if (!path.endsWith(u'/'))
        path += u'/';
    // The folder is made at the resolved path: when the link points to a folder that is absent,
    // the target is created and the link stays.
    if (create && !QFileInfo(path).isDir() && !QDir().mkpath(path))
        errorBox(fmt(localized(QStringLiteral("Folder %@ can't be created")), displayPath(path)));
    return path;
}

// The folder must already end in "/": "/d" and "a" would give "/da".
QString joinPath(const QString &folder, const QString &name) { return resolvedPath(fmt("%@%@", folder, name), false); }

std::optional<QString> joinOutsideName(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    const QStringList parts = name.split(u'/');
    // "a/b" passes, so names with subfolders are allowed. "a/../b", "a//b" and "a/" are refused,
    // the last two for their empty part; "..a" is an ordinary name and passes.
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part.isEmpty() || part == QLatin1String("."))
            return std::nullopt;
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base + name;
}

std::optional<QString> nonTrashPath(const QString &folderPath)
{
    // The "/" is added before the tests because both patterns end in one: without it the Trash
    // folder itself, given as "/media/x/.Trash-1000", would not match.
    QString path = folderPath;
    if (!path.endsWith(u'/'))
        path += u'/';
    // The freedesktop Trash: the home trash under the data home, and on
    // other volumes ".Trash/<uid>/" or ".Trash-<uid>/" at the top.
    static const QRegularExpression volumeTrash(QStringLiteral("/\\.Trash(es)?(-\\d+)?/"));
    if (volumeTrash.match(path).hasMatch())
        return std::nullopt;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty() && path.startsWith(dataHome + QStringLiteral("/Trash/")))
        return std::nullopt;
    return path;
}

int makeDir(const QString &path) { return QDir().mkpath(path) ? 0 : -1; }

qint64 fileSize(const QString &path, bool report)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (report)
            errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be opened (%@)")), displayPath(path),
                         QString::fromLocal8Bit(std::strerror(errno))));
        // Callers test for a negative value, as fileOpen does; an empty file gives 0 and is no
        // failure.
        return -3;
    }
    return qint64(st.st_size);
}

int fileInfo(const QString &path, FileInfo &info)
{
    const QByteArray p = QFile::encodeName(path);
    struct statx sx {};
    // Flags of 0 let statx follow links, so the result describes the target. On failure info is
    // left as the caller passed it.
    if (::statx(AT_FDCWD, p.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return -3;
    // One offset, the one valid now, is added to both times: with 3600, a file changed at 1000
    // shows 4600. The results are therefore not UTC and must not be compared with plain file
    // times.
    const qint64 offset = localOffsetSeconds();
    info.isDirectory = S_ISDIR(sx.stx_mode);
    info.size = qint64(sx.stx_size);
    info.modificationTime = qint64(sx.stx_mtime.tv_sec) + offset;
    // File systems without a birth time give the modification time.
    info.creationTime = (sx.stx_mask & STATX_BTIME) ? qint64(sx.stx_btime.tv_sec) + offset : info.modificationTime;
    info.typeCode = fileTypeCode(path);
    info.creatorCode = fileCreatorCode(path);
    return 0;
}

QString fileDisplayName(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test still lets such a
    // link have a name.
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (g.debug)
        return path;
    return info.fileName();
}

int fileRemove(const QString &path, int kind)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return -1;
    // A link to a folder doesn't count as a folder here, so removeRecursively never starts from a
    // link and the target's contents stay; QFile::remove takes away just the link.
    const bool isFolder = info.isDir() && !info.isSymLink();
    if (kind == 0 && isFolder) {
        errorBox(fmt("Achtung!|%@|ist ein Ordner", displayPath(path)));
        return -1;
    }
    if (kind == 1 && !isFolder) {
        errorBox(fmt("Achtung!|%@|ist eine Datei", displayPath(path)));
        return -1;
    }
    const bool removed = isFolder ? QDir(path).removeRecursively() : QFile::remove(path);
    return removed ? 0 : -1;
}

} // namespace orv
