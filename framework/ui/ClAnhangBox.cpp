/*
 * Shows the attachments of one owner as a list and keeps their files in step with it. An entry
 * stores no full path: entryPath builds it from the owner, prefix and folder that openAnhangBox or
 * prime set, so one of them must run before files are attached, opened or dragged out. Picked and
 * dropped files both pass through attachFile, which copies them at once. Deleted entries leave the
 * store at once, but their files wait in pendingRemovals_ until ok() removes them or cancel()
 * forgets them.
 */
#include "framework/ui/ClAnhangBox.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "core/ui/AskDelete.h"
#include "core/ui/Panels.h"
#include "framework/AttachmentFiles.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClDragDropView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>

namespace orv {

namespace {

// For a file this holds its bare name, for a folder its path below the jobs folder; kIsFolder
// tells which.
const QString kFile = QStringLiteral("File");
const QString kIsFolder = QStringLiteral("IsFolder");

// An empty path stays empty: a slash added to it would name the root of the file system.
QString withSlash(const QString &path) { return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/'; }

} // namespace

ClAnhangBox::ClAnhangBox(QWidget *parent) : ClListbox(QStringLiteral("AnhangBox"), parent)
{
    setWindowTitle(QStringLiteral("Anhänge"));
    awakeFromNib();
    tableview->setDragDropMode(QAbstractItemView::DragDrop);
    tableview->setAcceptDrops(true);
}

QList<ColumnDef> ClAnhangBox::tableColumns() const
{
    return {{QStringLiteral("Name"), QStringLiteral("Name"), true, 200},
            {kFile, QStringLiteral("Datei"), true, 240},
            {QStringLiteral("Date"), QStringLiteral("Datum"), true, 120},
            {reckey::kLink, QStringLiteral("Link"), true, 60}};
}

void ClAnhangBox::iniToolbar()
{
    ClListbox::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("NewFolder"), QStringLiteral("Ordner"),
                QStringLiteral("Pfad eines Ordners speichern"), QIcon::fromTheme(QStringLiteral("folder-new")), nullptr,
                [this] { newFolderEntry(); });
}

QStringList ClAnhangBox::toolbarDefaultItemIdentifiers() const { return ClListbox::toolbarDefaultItemIdentifiers(); }

QStringList ClAnhangBox::toolbarAllowedItemIdentifiers() const
{
    return {QStringLiteral("New"),          QStringLiteral("NewFolder"), QStringLiteral("Delete"),
            QStringLiteral("Font"),         QStringLiteral("Color"),     QStringLiteral("Space"),
            QStringLiteral("FlexibleSpace")};
}

// A folder set on this box wins over the firm's.
QString ClAnhangBox::effectiveJobsFolder() const { return jobsFolder.isEmpty() ? firmState.jobsFolder : jobsFolder; }

bool ClAnhangBox::openAnhangBox(const Array &attachments, qint64 owner, const QString &attachmentFolder,
                                const QString &modulePrefix, const QString &title)
{
    parentLink = owner;
    prefix = modulePrefix;
    folder = withSlash(attachmentFolder);
    if (!title.isEmpty())
        setWindowTitle(title);
    // Removals left from an earlier opening must not be carried out by the ok() of this one.
    pendingRemovals_.clear();
    return openListbox(attachments) != 0;
}

// Fills the box without opening it, for files dropped on a view elsewhere. The sink keeps a bare
// pointer to this box, so the box must live as long as the drop zone can call it.
void ClAnhangBox::prime(const Array &attachments, qint64 owner, const QString &attachmentFolder,
                        const QString &modulePrefix, ClDragDropView *dropZone)
{
    store()->setData(attachments);
    parentLink = owner;
    prefix = modulePrefix;
    folder = withSlash(attachmentFolder);
    if (dropZone)
        dropZone->setFileSink([this](const QList<QUrl> &urls) { return insertFiles(urls); });
}

// Empty when no path can be made from the entry; callers must check before they touch the disk.
// For a file the entry's Link and File must already be set, as both go into the path.
std::optional<QString> ClAnhangBox::entryPath(const Dict &entry) const
{
    if (dicBool(entry, kIsFolder))
        return attachmentFolderPath(effectiveJobsFolder(), dicString(entry, kFile));
    return attachmentFilePath(folder, prefix, parentLink, dicLong(entry, reckey::kLink), dicString(entry, kFile));
}

// The entry is made before the copy because the target path needs its Link. If the path or the
// copy fails, the entry is taken out again, so no row stays without its file.
bool ClAnhangBox::attachFile(const QString &source)
{
    const Dict entry = addListEntry(Dict(), true);
    if (!entry)
        return false;
    setDicDate(entry, QStringLiteral("Date"), nowDate());
    const QString name = QFileInfo(source).fileName();
    setDicStr(entry, kFile, name);
    setDicStr(entry, QStringLiteral("Name"), name);
    const std::optional<QString> target = entryPath(entry);
    const QString error =
        target ? copyAttachmentFile(source, *target) : fmt("\"%@\" kann nicht als Anhang gespeichert werden.", name);
    if (error.isEmpty())
        return true;
    store()->removeRecord(entry);
    errorBox(error);
    return false;
}

qsizetype ClAnhangBox::insertFiles(const QList<QUrl> &urls)
{
    // The search is emptied first, so that it cannot hide the rows about to be added.
    searchField->clear();
    searchstring.clear();
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            attachFile(url.toLocalFile());
    calcDisp(0);
    selectLastRow(false);
    // The length of the whole list, not the number of files attached: with three entries and two
    // files, one of which fails, this is 4.
    return data().count();
}

void ClAnhangBox::newEntry(QObject *)
{
    const std::optional<QStringList> files =
        openPanel(QStringLiteral("LastPDFDirectory"), QStringLiteral("Datei auswählen"), {});
    if (!files || files->isEmpty())
        return;
    bool any = false;
    // attachFile stands on the left so that it runs for each file; with `any` first, the || would
    // skip all files after the first success.
    for (const QString &file : *files)
        any = attachFile(file) || any;
    calcDisp(0);
    if (any)
        selectLastRow(true);
}

void ClAnhangBox::newFolderEntry()
{
    const std::optional<QString> chosen =
        folderPanel(QStringLiteral("LastFolderDirectory"), QStringLiteral("Ordner auswählen"));
    if (!chosen)
        return;
    const QString jobs = withSlash(effectiveJobsFolder());
    // Only the part below the jobs folder is stored, and entryPath joins it to the jobs folder in
    // force when the entry is used. A folder outside is refused before an entry exists, so nothing
    // has to be undone.
    const std::optional<QString> relative = relativeToJobsFolder(*chosen, jobs);
    if (!relative) {
        errorBox(fmt("\"%@\"\n\nmuss innerhalb des Ordners\n\n\"%@\" liegen!", *chosen, jobs));
        return;
    }
    const Dict entry = addListEntry(Dict(), true);
    if (!entry)
        return;
    setDicDate(entry, QStringLiteral("Date"), nowDate());
    setDicStr(entry, kFile, *relative);
    setDicBool(entry, kIsFolder, true);
    calcDisp(0);
    selectLastRow(true);
}

void ClAnhangBox::deleteEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty() || !askDelete(rows.size()))
        return;
    // The records are gathered before the first removal, as row numbers may no longer fit once the
    // store changes.
    QList<Dict> entries;
    for (const qsizetype row : rows)
        entries << rowRecord(row);
    for (const Dict &entry : entries) {
        // The file goes when the list is confirmed; a folder is never removed.
        if (!dicBool(entry, kIsFolder))
            if (const std::optional<QString> path = entryPath(entry))
                pendingRemovals_ << *path;
        store()->removeRecord(entry);
    }
    setListChanged(true);
    calcDisp(0);
}

void ClAnhangBox::ok()
{
    // Only a path inside the attachment folder is removed, whatever name the entry held; a file
    // already gone is passed over.
    for (const QString &path : std::as_const(pendingRemovals_))
        if (liesInside(path, folder) && QFileInfo::exists(path))
            fileRemove(path, 0);
    pendingRemovals_.clear();
    ClListbox::ok();
}

void ClAnhangBox::cancel()
{
    pendingRemovals_.clear();
    ClListbox::cancel();
}

void ClAnhangBox::doubleClick(QObject *)
{
    // Without a current row the index is invalid and its row is -1.
    const qsizetype row = tableview->currentIndex().row();
    if (row < 0 || row >= numberOfRows())
        return;
    const Dict entry = rowRecord(row);
    const bool isFolder = dicBool(entry, kIsFolder);
    const std::optional<QString> path = entryPath(entry);
    if (!path) {
        errorBox(fmt("Der Anhang \"%@\" hat einen ungültigen Dateinamen.", dicString(entry, kFile)));
        return;
    }
    if (isFolder) {
        FileInfo info;
        if (fileInfo(*path, info) != 0 || !info.isDirectory) {
            errorBox(fmt("Der Ordner\n\n%@\n\nist nicht vorhanden!", *path));
            return;
        }
    } else if (!QFileInfo(*path).isFile()) {
        errorBox(fmt("Die Datei\n\n%@\n\nist nicht mehr vorhanden", *path));
        return;
    }
    platform::workspace().openFile(*path);
}

// A folder is handed out as its own URL, uncopied; a file is copied to `destination` first.
// Entries without a path or with a failed copy are left out, so the answer can be shorter than
// `rows`.
QList<QUrl> ClAnhangBox::copyRowsForDragOut(const QList<qsizetype> &rows, const QString &destination) const
{
    QList<QUrl> urls;
    for (const qsizetype row : rows) {
        const Dict entry = rowRecord(row);
        if (dicBool(entry, kIsFolder)) {
            if (const std::optional<QString> path = entryPath(entry))
                urls << QUrl::fromLocalFile(*path);
            continue;
        }
        const std::optional<QString> path = entryPath(entry);
        if (!path)
            continue;
        const QString target = QDir(destination).filePath(copyNameInFolder(destination, dicString(entry, kFile)));
        const QString error = copyAttachmentFile(*path, target);
        if (!error.isEmpty()) {
            errorBox(error);
            continue;
        }
        urls << QUrl::fromLocalFile(target);
    }
    return urls;
}

// The type that setUrls() fills in rowsMimeData and hasUrls() looks for in dropRows.
QStringList ClAnhangBox::rowMimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData *ClAnhangBox::rowsMimeData(const QList<qsizetype> &rows) const
{
    // Other programs get copies under the files' own names, made in a
    // folder of their own that lives until the program ends.
    static QTemporaryDir dragFolder;
    if (!dragFolder.isValid())
        return nullptr;
    // Each drag gets a subfolder named by the timer, which keeps its copies apart from those of
    // earlier drags.
    const QString destination = QDir(dragFolder.path()).filePath(QString::number(msTimer()));
    QDir().mkpath(destination);
    const QList<QUrl> urls = copyRowsForDragOut(rows, destination);
    // With nothing to hand out there is no drag data; otherwise the caller takes over the new
    // object.
    if (urls.isEmpty())
        return nullptr;
    auto *mime = new QMimeData();
    mime->setUrls(urls);
    return mime;
}

// Data without URLs is left to the base list. Of the URLs only local files count: two files and a
// directory attach the two files, a directory alone is refused. `row` plays no part for files.
bool ClAnhangBox::dropRows(const QMimeData *mime, qsizetype row)
{
    if (!mime->hasUrls())
        return ClListbox::dropRows(mime, row);
    QList<QUrl> files;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir())
            files << url;
    if (files.isEmpty())
        return false;
    insertFiles(files);
    return true;
}

} // namespace orv
