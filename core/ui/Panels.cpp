/*
 * Runs the modal file dialogs and keeps, for each purpose, the folder used last. A call prepares
 * the panel, chooses its start folder, holds the sync while the dialog's loop runs, and on
 * confirmation stores the folder and renews the main timer's tick. A cancelled panel returns
 * nullopt before those last steps, so the preference stays untouched and the protocol shows an
 * "Open" line without its "Close" line. The sync guard is a local object and holds until the
 * function returns.
 */
#include "core/ui/Panels.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace orv {

namespace {

// ("csv", "txt") becomes the single filter "*.csv *.txt", so files of both kinds are listed at
// once.
QStringList nameFilters(const QStringList &types)
{
    if (types.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &t : types)
        patterns << QStringLiteral("*.") + t;
    return {patterns.join(u' ')};
}

void prepare(QFileDialog &panel, const QString &title, const QString &objectName)
{
    panel.setObjectName(objectName);
    panel.setWindowTitle(title);
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setWindowModality(Qt::ApplicationModal);
}

// The folder asked for (the last one used), else the firm's data folder,
// never the working directory the program happened to start in.
void startIn(QFileDialog &panel, const QString &folder)
{
    // A remembered folder that no longer exists, such as one on a drive since removed, is passed
    // over for the data folder.
    for (const QString &start : {folder, g.dataFolder})
        if (!start.isEmpty() && QFileInfo(start).isDir()) {
            panel.setDirectory(start);
            return;
        }
}

// Confirmed panels do not count as time of the main timer.
void confirmed() { g.lastTick_ms = qint64(msTimer()); }

// The set-up both folder panels share.
void prepareFolderChoice(QFileDialog &panel, const QString &key)
{
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setLabelText(QFileDialog::Accept, localized(QStringLiteral("Choose")));
    startIn(panel, rememberedFolder(key));
}

} // namespace

QString rememberedFolder(const QString &key)
{
    if (key.isEmpty() || !prefHas(key))
        return {};
    const QString stored = prefObject(key, Value()).toString();
    if (stored.startsWith(QStringLiteral("file:")))
        return QUrl(stored).toLocalFile();
    return stored;
}

void rememberFolder(const QString &key, const QString &folder)
{
    // Without a key nothing is remembered, and no entry with an empty name is written.
    if (key.isEmpty())
        return;
    setPrefObject(key, Value(QUrl::fromLocalFile(folder).toString()));
}

std::optional<QList<QUrl>> openPanelURLs(const QString &key, const QString &title, const QStringList &fileTypes)
{
    protocolLog("Open OpenPanel");
    QFileDialog panel;
    prepare(panel, title, QStringLiteral("OpenPanel"));
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setNameFilters(nameFilters(fileTypes));
    startIn(panel, rememberedFolder(key));
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    // The folder shown at the end counts, wherever the panel started. If it cannot be used, only
    // the remembering is left out: the chosen files are still returned.
    const QString folder = panel.directory().absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        protocolError("openPanel: [op directoryURL] == NULL");
    else
        rememberFolder(key, folder);
    confirmed();
    protocolLog("Close OpenPanel");
    return panel.selectedUrls();
}

std::optional<QStringList> openPanel(const QString &key, const QString &title, const QStringList &fileTypes)
{
    // A cancel passes through as nullopt and does not become an empty list.
    const std::optional<QList<QUrl>> urls = openPanelURLs(key, title, fileTypes);
    if (!urls)
        return std::nullopt;
    QStringList paths;
    for (const QUrl &u : *urls)
        paths << u.toLocalFile();
    return paths;
}

std::optional<QString> savePanel(const QString &key, const QString &title, const QString &proposedName,
                                 const QString &fileType, const QString &secondFileType, const QString &folder)
{
    protocolLog("Open SavePanel");
    QFileDialog panel;
    prepare(panel, title, QStringLiteral("SavePanel"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    QStringList types;
    // The order matters: the first entry is also the extension added to a name without one.
    if (!fileType.isEmpty())
        types << fileType;
    if (!secondFileType.isEmpty())
        types << secondFileType;
    QStringList filters;
    // Unlike the open panel, one filter for each extension, so the user picks between the two
    // kinds.
    for (const QString &t : types)
        filters << QStringLiteral("*.") + t;
    panel.setNameFilters(filters);
    if (!fileType.isEmpty())
        panel.setDefaultSuffix(fileType);
    // A folder given by the caller goes before the remembered one; if it does not exist, startIn
    // tries the data folder, not the remembered one.
    startIn(panel, folder.isEmpty() ? rememberedFolder(key) : folder);
    if (!proposedName.isEmpty())
        panel.selectFile(proposedName);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = panel.selectedFiles().constFirst();
    // The panel's own suffix rule sees any point as one ("Rechnung Nr. 3"):
    // a name without one of the file's extensions gets the first.
    const bool typed = std::any_of(types.cbegin(), types.cend(), [&path](const QString &t) {
        return path.endsWith(u'.' + t, Qt::CaseInsensitive);
    });
    // With "pdf" and "html", "Rechnung Nr. 3" becomes "Rechnung Nr. 3.pdf", while "Liste.HTML"
    // stays, since case is ignored and either extension counts. With no types the name is left as
    // it is.
    if (!types.isEmpty() && !typed)
        path += u'.' + types.constFirst();
    // Taken from the final path, so a folder typed into the name field is remembered too.
    rememberFolder(key, QFileInfo(path).absolutePath());
    confirmed();
    protocolLog("Close SavePanel");
    return path;
}

std::optional<QString> folderPanel(const QString &key, const QString &title)
{
    protocolLog("Open FolderPanel");
    QFileDialog panel;
    prepare(panel, title, QStringLiteral("FolderPanel"));
    prepareFolderChoice(panel, key);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    // Cleaned for storing: the remembered path carries no trailing slash, the returned one gets it
    // below.
    QString folder = QDir::cleanPath(panel.selectedFiles().constFirst());
    if (!key.isEmpty())
        rememberFolder(key, folder);
    confirmed();
    protocolLog("Close FolderPanel");
    // The root "/" ends in a slash already and must not become "//".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

std::optional<QList<QUrl>> folderPanelURL(const QString &key, const QString &title)
{
    protocolLog("Open FolderPanelURL");
    QFileDialog panel;
    prepare(panel, title, QStringLiteral("FolderPanelURL"));
    prepareFolderChoice(panel, key);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepted without a URL gives an empty list, which differs from the nullopt of a cancel. The
    // URLs go back as the dialog gave them; folderPanel's trailing slash is not added.
    const QList<QUrl> urls = panel.selectedUrls();
    if (!urls.isEmpty())
        rememberFolder(key, QDir::cleanPath(urls.constFirst().toLocalFile()));
    confirmed();
    protocolLog("Close FolderPanelURL");
    return urls;
}

} // namespace orv
