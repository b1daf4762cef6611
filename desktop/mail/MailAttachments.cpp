/*
 * Decides which files may go into a mail. checkedAttachments tests each path in turn, and the
 * folder test compares canonical paths, so links and ".." are resolved on both sides before the
 * comparison.
 */
#include "desktop/mail/MailAttachments.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace orv {

namespace {

bool inside(const QString &canonical, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The closing slash keeps a sibling out: "/data/firm2/a.pdf" starts with "/data/firm" but not
    // with "/data/firm/".
    return canonical.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

} // namespace

QString mailTempFolder()
{
    // The static pointer keeps the folder alive between calls; its destruction at program end
    // removes the folder with its files.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid())
        folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("Orvidan-XXXXXX")));
    return folder->path();
}

bool attachmentFolderAllowed(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form and is refused.
    if (canonical.isEmpty())
        return false;
    for (const QString &folder :
         {g.dataFolder, firmState.pdfFolder, firmState.anhangFolder, firmState.jobsFolder, mailTempFolder()})
        if (inside(canonical, folder))
            return true;
    return false;
}

QStringList checkedAttachments(const QStringList &paths)
{
    QStringList checked;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // The size test applies to regular files only; a directory passes it.
        if (!info.exists() || (info.isFile() && info.size() <= 0)) {
            errorBox(fmt(localized("Attachment||%@||not found"), displayPath(path)));
            return {};
        }
        if (!attachmentFolderAllowed(path)) {
            errorBox(fmt(localized("Attachment||%@||outside the firm's folders"), displayPath(path)));
            return {};
        }
        checked << info.canonicalFilePath();
    }
    return checked;
}

} // namespace orv
