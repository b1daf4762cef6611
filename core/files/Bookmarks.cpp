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
#include <sys/stat.h>

namespace orv
{

namespace
{

// Layout (little-endian): "OrvBM" (5 bytes), version 1 (1 byte), device
// (8 bytes), inode (8 bytes), path length n (4 bytes), n bytes of UTF-8.
constexpr char kMagic[] = "OrvBM";
constexpr qsizetype kMagicSize = 5;
constexpr quint8 kVersion = 1;
constexpr qsizetype kHeaderSize = kMagicSize + 1 + 8 + 8 + 4;
static_assert(kHeaderSize == 26);

struct Bookmark {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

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
    if (data.size() < kHeaderSize || !data.startsWith(QByteArray(kMagic, kMagicSize)) || quint8(data.at(5)) != kVersion)
        return std::nullopt;
    const char *p = data.constData();
    Bookmark b;
    b.device = qFromLittleEndian<quint64>(p + 6);
    b.inode = qFromLittleEndian<quint64>(p + 14);
    const quint32 n = qFromLittleEndian<quint32>(p + 22);
    if (qsizetype(n) != data.size() - kHeaderSize)
        return std::nullopt;
    b.path = QString::fromUtf8(data.mid(kHeaderSize));
    if (!b.path.startsWith(u'/'))
        return std::nullopt;
    return b;
}

bool sameFolder(const QString &path, const Bookmark &b)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           quint64(st.st_dev) == b.device && quint64(st.st_ino) == b.inode;
}

// Looks for the folder by its identity below root, breadth first, without
// following links, visiting a bounded number of folders.
std::optional<QString> searchBelow(const QString &root, const Bookmark &b, int &budget, QSet<QString> &seen)
{
    QStringList queue{root};
    for (int depth = 0; depth < 5 && !queue.isEmpty() && budget > 0; ++depth) {
        QStringList next;
        for (const QString &folder : std::as_const(queue)) {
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
    const QString path = QFileInfo(folderPath).absoluteFilePath();
    struct stat st {
    };
    const int err = ::stat(QFile::encodeName(path).constData(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (err) {
        if (error)
            *error = fmt("%@: %@", path, QString::fromLocal8Bit(std::strerror(err)));
        return std::nullopt;
    }
    const QByteArray utf8 = QDir::cleanPath(path).toUtf8();
    QByteArray out(kMagic, kMagicSize);
    out.append(char(kVersion));
    putLE<quint64>(out, quint64(st.st_dev));
    putLE<quint64>(out, quint64(st.st_ino));
    putLE<quint32>(out, quint32(utf8.size()));
    out.append(utf8);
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
    int budget = 20000;
    QSet<QString> seen;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString parent = QFileInfo(b->path).absolutePath();
    QStringList roots;
    for (int up = 0; up < 3 && parent.size() > 1; ++up) {
        roots.append(parent);
        parent = QFileInfo(parent).absolutePath();
    }
    roots.append(dataHome + QStringLiteral("/Trash/files"));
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
        if (!resolved)
            return defaultPath;
        return nonTrashPath(*resolved).value_or(QString());
    }
    if (defaultPath.isEmpty())
        return QString();
    setBookmark(key, defaultPath);
    return defaultPath;
}

void setBookmarkProgress(std::function<void(const QString &)> show, std::function<void()> hide)
{
    progressShow() = std::move(show);
    progressHide() = std::move(hide);
}

} // namespace orv
