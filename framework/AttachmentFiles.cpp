/*
 * Builds and checks the paths of attachment files and folders, and copies the files. The functions
 * that return a path pass it through liesInside first, which compares canonical forms, so links
 * and ".." are resolved before the comparison. A refused path comes back as an empty optional,
 * which callers have to test; copyAttachmentFile reports through its text instead.
 */
#include "framework/AttachmentFiles.h"

#include "core/files/FileOps.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orv {

namespace {

// The canonical form of a folder with a trailing "/", empty when it is missing.
QString canonicalFolder(const QString &folder)
{
    // The trailing "/" makes the prefix test stop at a folder boundary: "/f/Jobs2/a" starts with
    // "/f/Jobs" but not with "/f/Jobs/".
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QString() : (c.endsWith(u'/') ? c : c + u'/');
}

} // namespace

bool isSingleFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool liesInside(const QString &path, const QString &folder)
{
    const QString base = canonicalFolder(folder);
    if (base.isEmpty())
        return false;
    const QFileInfo info(path);
    QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so the parent is resolved and the name
    // appended; a missing parent means no.
    if (canonical.isEmpty()) {
        // Not there yet: its parent must be a folder inside (or the folder).
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (parent.isEmpty() || !isSingleFileName(info.fileName()))
            return false;
        canonical = parent + u'/' + info.fileName();
    }
    // The length test matters for the root folder: there base and path are both "/", and the
    // prefix test alone would accept the folder itself.
    return canonical.startsWith(base) && canonical.size() > base.size();
}

std::optional<QString> attachmentFilePath(const QString &folder, const QString &prefix, qint64 parentLink,
                                          qint64 entryLink, const QString &file)
{
    if (!isSingleFileName(file) || !isSingleFileName(prefix))
        return std::nullopt;
    QString base = folder;
    if (!base.endsWith(u'/'))
        base += u'/';
    // Prefix "P", links 26 and 47 and "brief.pdf" give "P1A_2F_brief.pdf" in the folder. The
    // folder has to exist, or liesInside refuses the path.
    const QString path = fmt("%@%@%lX_%lX_%@", base, prefix, parentLink, entryLink, file);
    if (!liesInside(path, base))
        return std::nullopt;
    return path;
}

std::optional<QString> attachmentFolderPath(const QString &jobsFolder, const QString &relative)
{
    const std::optional<QString> path = joinOutsideName(jobsFolder, relative);
    if (!path || !liesInside(*path, jobsFolder))
        return std::nullopt;
    return path;
}

std::optional<QString> relativeToJobsFolder(const QString &path, const QString &jobsFolder)
{
    QString base = jobsFolder;
    if (!base.endsWith(u'/'))
        base += u'/';
    QString p = path;
    if (p.endsWith(u'/'))
        p.chop(1);
    // The result is cut from the path as spelled, so the spelling has to begin with base too:
    // "/f/Jobs/2024/A/" gives "2024/A", while a link elsewhere that leads into the folder gives
    // nothing.
    if (!p.startsWith(base) || p.size() <= base.size() || !liesInside(p, base))
        return std::nullopt;
    return p.mid(base.size());
}

QString copyAttachmentFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fmt("\"%@\" kann nicht gelesen werden: %@", source, in.errorString());
    // QSaveFile writes to a temporary file and replaces the target on commit; each early return
    // drops the partial copy and leaves an existing target untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fmt("\"%@\" kann nicht angelegt werden: %@", target, out.errorString());
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fmt("\"%@\" kann nicht gelesen werden: %@", source, in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return fmt("\"%@\" kann nicht geschrieben werden: %@", target, out.errorString());
    }
    if (!out.commit())
        return fmt("\"%@\" kann nicht geschrieben werden: %@", target, out.errorString());
    return {};
}

QString copyNameInFolder(const QString &folder, const QString &file)
{
    if (!QFileInfo::exists(QDir(folder).filePath(file)))
        return file;
    const QFileInfo info(file);
    // Only the last ending moves behind the addition: "plan.v2.pdf" becomes "plan.v2 - Kopie.pdf".
    return fmt("%@ - Kopie.%@", info.completeBaseName(), info.suffix());
}

} // namespace orv
