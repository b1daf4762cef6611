#pragma once
// The attachments of a record ("AnhangArray"): one shared list editor that
// the record editors open from their attachments button and prime for the
// drop zone when they open a record. Files dropped or chosen are copied
// into the firm's attachment folder; folder entries name folders inside
// the firm's special folder. A file is removed only when the user confirms
// the list after deleting its entry; Cancel keeps it. Dragging entries out
// hands other programs copies under the files' own names.

#include "framework/ui/ClListbox.h"

#include <QList>
#include <QUrl>

namespace orv {

class ClDragDropView;

class ClAnhangBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnhangBox(QWidget *parent = nullptr);

    qint64 parentLink = 0;
    QString folder;     // the firm's attachment folder
    QString prefix;     // "P", "A", "B" or "F"
    QString jobsFolder; // the firm's special folder; the firm's when empty

    QList<ColumnDef> tableColumns() const override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

    // Opens the editor on a record's attachments; true when cancelled.
    bool openAnhangBox(const Array &attachments, qint64 owner, const QString &attachmentFolder,
                       const QString &modulePrefix, const QString &title);
    // Makes the list ready for drops onto an editor showing that record,
    // and connects the editor's drop zone to it.
    void prime(const Array &attachments, qint64 owner, const QString &attachmentFolder, const QString &modulePrefix,
               ClDragDropView *dropZone);

    // Attaches the files; a file that cannot be copied is reported and
    // adds no entry. Answers the number of attachments.
    qsizetype insertFiles(const QList<QUrl> &urls);
    void newEntry(QObject *sender) override;
    void newFolderEntry();
    void deleteEntry(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void ok() override;
    void cancel() override;

    // The file of a file entry, or the folder of a folder entry; nothing
    // when the stored name is not safe.
    std::optional<QString> entryPath(const Dict &entry) const;
    // Copies of the rows' files under their own names in `destination`,
    // as URLs; a failed copy is reported and left out.
    QList<QUrl> copyRowsForDragOut(const QList<qsizetype> &rows, const QString &destination) const;

    QStringList rowMimeTypes() const override;
    bool movesRows() const override { return true; }
    QMimeData *rowsMimeData(const QList<qsizetype> &rows) const override;
    bool dropRows(const QMimeData *data, qsizetype row) override;

private:
    QString effectiveJobsFolder() const;
    // Adds one entry for a file and copies it; false when the copy failed.
    bool attachFile(const QString &source);

    QStringList pendingRemovals_;
};

} // namespace orv
