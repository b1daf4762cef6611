/*
 * Records a folder as a few bytes that hold both its path and its identity on disk, and later
 * finds the folder from them. setBookmark stores what bookmarkData builds; bookmarkPath reads it
 * back through resolveBookmark, which tries the saved path first and only then searches by
 * identity. identityOf supplies the identity both for writing and for comparing. The callbacks
 * given to setBookmarkProgress are kept between calls and run around the resolving; either may be
 * absent.
 */
#include "core/files/Bookmarks.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace orv {

namespace {

// Layout (little-endian): "OrvBM" (5 bytes), version 1 (1 byte), device
// (8 bytes), inode (8 bytes), birth time seconds (8 bytes) and nanoseconds
// (4 bytes), path length n (4 bytes), n bytes of UTF-8. The birth time tells
// the folder from a later one that got the inode of a deleted folder.
constexpr char kBookmarkMagic[] = "OrvBM";
constexpr qsizetype kMagicSize = 5;
constexpr quint8 kVersion = 1;
constexpr qsizetype kDeviceAt = 6, kInodeAt = 14, kBirthAt = 22, kBirthNsAt = 30, kLengthAt = 34;
constexpr qsizetype kHeaderSize = kMagicSize + 1 + 8 + 8 + 8 + 4 + 4;
// decode reads at these fixed offsets while bookmarkData appends field after field, so both must
// agree. A path of 6 bytes gives a record of 38 + 6 = 44 bytes.
static_assert(kDeviceAt == kMagicSize + 1 && kInodeAt == kDeviceAt + 8 && kBirthAt == kInodeAt + 8);
static_assert(kBirthNsAt == kBirthAt + 8 && kLengthAt == kBirthNsAt + 4 && kHeaderSize == kLengthAt + 4);
static_assert(kHeaderSize == 38);

struct Bookmark {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birth = 0; // 0 where the file system keeps no birth time
    quint32 birthNs = 0;
};

// The identity of a folder on disk; nothing when it is no folder.
std::optional<Bookmark> identityOf(const QString &path, int *err = nullptr)
{
    struct statx sx {};
    // With flags 0 a link at the end of the path is followed, so a link to a folder gives the
    // identity of its target.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        if (err)
            *err = errno;
        return std::nullopt;
    }
    if (!S_ISDIR(sx.stx_mode)) {
        if (err)
            *err = ENOTDIR;
        return std::nullopt;
    }
    Bookmark b;
    b.path = path;
    b.device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    b.inode = quint64(sx.stx_ino);
    // Without this bit the file system gave no birth time; both fields then stay 0, which
    // sameFolder takes as unknown.
    if (sx.stx_mask & STATX_BTIME) {
        b.birth = qint64(sx.stx_btime.tv_sec);
        b.birthNs = sx.stx_btime.tv_nsec;
    }
    return b;
}

std::function<void(const QString &)> &progressShow()
{
    static std::function<void(const QString &)> f;
    return f;
}
std::function<void()> &progressHide()
{
    static std::function<void()> f;
    return f;
}

template <typename T> void putLE(QByteArray &out, T v)
{
    char buf[sizeof(T)];
    qToLittleEndian(v, buf);
    out.append(buf, sizeof(T));
}

std::optional<Bookmark> decode(const QByteArray &data)
{
    if (data.size() < kHeaderSize || !data.startsWith(QByteArray(kBookmarkMagic, kMagicSize)) || quint8(data.at(5)) != kVersion)
        return std::nullopt;
    const char *p = data.constData();
    Bookmark b;
    b.device = qFromLittleEndian<quint64>(p + kDeviceAt);
    b.inode = qFromLittleEndian<quint64>(p + kInodeAt);
    b.birth = qFromLittleEndian<qint64>(p + kBirthAt);
    b.birthNs = qFromLittleEndian<quint32>(p + kBirthNsAt);
    const quint32 n = qFromLittleEndian<quint32>(p + kLengthAt);
    // The length must account for exactly the bytes that remain, so a truncated record or one with
    // extra bytes is refused.
    if (qsizetype(n) != data.size() - kHeaderSize)
        return std::nullopt;
    b.path = QString::fromUtf8(data.mid(kHeaderSize));
    if (!b.path.startsWith(u'/'))
        return std::nullopt;
    return b;
}

bool sameFolder(const QString &path, const Bookmark &b)
{
    const std::optional<Bookmark> now = identityOf(path);
    // A record without a birth time matches on device and inode alone; one that has it must match
    // to the nanosecond.
    return now && now->device == b.device && now->inode == b.inode &&
           (b.birth == 0 || (now->birth == b.birth && now->birthNs == b.birthNs));
}

// Looks for the folder by its identity below root, breadth first, without
// following links, visiting a bounded number of folders.
std::optional<QString> searchBelow(const QString &root, const Bookmark &b, int &budget, QSet<QString> &seen)
{
    QStringList queue{root};
    // Folders on levels 0 to 4 are opened, root being level 0, so a match can lie up to five
    // levels below root.
    for (int depth = 0; depth < 5 && !queue.isEmpty() && budget > 0; ++depth) {
        QStringList next;
        for (const QString &folder : std::as_const(queue)) {
            // A folder already seen costs no budget, as the test stops before the decrement.
            // resolveBookmark passes the same set and budget for each root, so overlapping roots
            // are not read twice.
            if (seen.contains(folder) || --budget <= 0)
                continue;
            seen.insert(folder);
            DIR *dir = ::opendir(QFile::encodeName(folder).constData());
            if (!dir)
                continue;
            while (dirent *e = ::readdir(dir)) {
                if (e->d_type != DT_DIR || !std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                    continue;
                const QString child = folder + u'/' + QFile::decodeName(e->d_name);
                // The inode in the entry is a cheap first test; inode numbers repeat across
                // devices, so sameFolder confirms the match.
                if (quint64(e->d_ino) == b.inode && sameFolder(child, b)) {
                    ::closedir(dir);
                    return child;
                }
                next.append(child);
            }
            ::closedir(dir);
        }
        queue = next;
    }
    return std::nullopt;
}

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

std::optional<QByteArray> bookmarkData(const QString &folderPath, QString *error)
{
    // The path is stored absolute because decode refuses one that does not start with a slash.
    const QString path = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    int err = 0;
    const std::optional<Bookmark> b = identityOf(path, &err);
    if (!b) {
        if (error)
            *error = fmt("%@: %@", path, QString::fromLocal8Bit(std::strerror(err)));
        return std::nullopt;
    }
    const QByteArray utf8 = path.toUtf8();
    QByteArray out(kBookmarkMagic, kMagicSize);
    out.append(char(kVersion));
    putLE<quint64>(out, b->device);
    putLE<quint64>(out, b->inode);
    putLE<qint64>(out, b->birth);
    putLE<quint32>(out, b->birthNs);
    putLE<quint32>(out, quint32(utf8.size()));
    out.append(utf8);
    Q_ASSERT(out.size() == kHeaderSize + utf8.size());
    return out;
}

std::optional<QString> resolveBookmark(const QByteArray &data)
{
    const std::optional<Bookmark> b = decode(data);
    if (!b)
        return std::nullopt;
    if (sameFolder(b->path, *b))
        return withSlash(b->path);
    // A folder made anew under the same name is the one the user means.
    if (QFileInfo(b->path).isDir())
        return withSlash(b->path);
    // One budget for all roots together, so at most 19,999 folders are tried in one call.
    int budget = 20000;
    QSet<QString> seen;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString parent = QFileInfo(b->path).absolutePath();
    // The Trash first: it is small, and a large tree near the old place
    // must not use up the search before the Trash is looked at.
    QStringList roots{dataHome + QStringLiteral("/Trash/files")};
    // Adds up to three folders above the old place, nearest first, and stops before "/". For
    // "/srv/a/b/c/firm" these are "/srv/a/b/c", "/srv/a/b" and "/srv/a"; for "/data/firm" only
    // "/data".
    for (int up = 0; up < 3 && parent.size() > 1; ++up) {
        roots.append(parent);
        parent = QFileInfo(parent).absolutePath();
    }
    roots.append(QDir::homePath());
    for (const QString &root : std::as_const(roots))
        if (const auto found = searchBelow(root, *b, budget, seen))
            return withSlash(*found);
    return std::nullopt;
}

void setBookmark(const QString &key, const QString &path)
{
    QString error;
    const std::optional<QByteArray> data = bookmarkData(path, &error);
    // On failure an earlier bookmark under the key stays as it was.
    if (!data) {
        errorBox(error);
        return;
    }
    setPrefValue(key, Value(*data));
}

QString bookmarkPath(const QString &key, const QString &defaultPath, const QString &label)
{
    if (!g.master && prefHas(key)) {
        if (progressShow())
            progressShow()(fmt("Verbindung zum %@-Ordner wird hergestellt", label));
        const std::optional<QString> resolved = resolveBookmark(dicObject(prefs, key).toData());
        if (progressHide())
            progressHide()();
        // The stored bookmark is not overwritten with the default, so a folder that is out of
        // reach now, say on an unmounted drive, can still be found by a later call.
        if (!resolved)
            return defaultPath;
        return nonTrashPath(*resolved).value_or(QString());
    }
    // There is no folder to record, so the preference stays untouched and no error box appears.
    if (defaultPath.isEmpty())
        return QString();
    // If storing fails, the error box is shown and the default is returned all the same, just as
    // it was given.
    setBookmark(key, defaultPath);
    return defaultPath;
}

void setBookmarkProgress(std::function<void(const QString &)> show, std::function<void()> hide)
{
    // An empty function turns its half off, since bookmarkPath tests each one before calling it.
    progressShow() = std::move(show);
    progressHide() = std::move(hide);
}

} // namespace orv
