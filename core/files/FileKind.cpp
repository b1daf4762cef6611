/*
 * Classifies a path with at most two questions to the file system: lstat looks at the entry
 * itself, and for a link stat then looks at what it leads to. Only fileKindAt decides;
 * notRegularFileText supplies the box text for a refusal and makes a look of its own, so it needs
 * nothing but the path. The two share no state.
 */
#include "core/files/FileKind.h"

#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QFile>
#include <QTimeZone>
#include <cerrno>
#include <sys/stat.h>

namespace orv {

namespace {

// What the path is, in words for the box.
QString kindName(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("nicht prüfbar");
    // The second call overwrites st, so the tests below judge the link's target. A link that loops
    // fails here too and gets the same words as a dangling one.
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return QStringLiteral("ein Verweis ohne Ziel");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("ein Ordner");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("ein Gerät");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("eine Pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("keine normale Datei");
}

} // namespace

FileKind fileKindAt(const QString &path, QDateTime *modifiedUtc, qint64 *size)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Only ENOENT counts as nothing there. Another failure, such as EACCES on a parent folder,
    // gives Other, so that a place that can't be examined is not taken for a free one.
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Other;
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return FileKind::Other; // dangling or looping: writing would create a file elsewhere
    if (!S_ISREG(st.st_mode))
        return FileKind::Other;
    // 5 s and 250000000 ns give 5 * 1000 + 250 = 5250 ms. Both outputs stay untouched for Missing
    // and Other.
    if (modifiedUtc) // to the millisecond, as the file information gives it
        *modifiedUtc = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                                      QTimeZone::utc());
    if (size)
        *size = qint64(st.st_size);
    return FileKind::Regular;
}

QString notRegularFileText(const QString &path)
{
    return fmt("\"%@\"||ist keine normale Datei (%@).||Orvidan liest und schreibt dort nichts. Bitte ersetzen Sie "
               "es durch die Datei oder entfernen Sie es.",
               displayPath(path), kindName(path));
}

} // namespace orv
