/*
 * Carries a FileRef through its life: fileCreate or fileOpen fills it, fileWrite or fileRead uses
 * it, and fileClose ends it. A ref holds either a writer for a new file or a QFile for an existing
 * one, since both openers close the ref before they fill it. A failed write is remembered in
 * writeFailed_ and decides at fileClose whether the new file is committed or dropped. Code that
 * creates a file must therefore call fileClose and check its result; destroying the ref discards
 * the new file.
 */
#include "core/files/FileRef.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QFileInfo>

namespace orv {

namespace {

void reportWriteError(const QString &path, const QString &why)
{
    errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be written (%@)")), displayPath(path), why));
}

} // namespace

FileRef::~FileRef()
{
    // An unclosed new file never replaces the old one.
    if (writer_)
        writer_->cancel();
}

int fileCreate(FileRef &ref, const QString &path, bool keepOld, quint32 creator, quint32 type,
               const std::optional<Date> &)
{
    // A new file still pending in the ref is committed here, unless a write to it failed, before
    // the next one begins.
    fileClose(ref);
    if (QFileInfo(path).isDir()) {
        fileRemove(path, 0); // shows that a folder is in the way
        return -1;
    }
    ReplaceOptions options;
    options.keepOld = keepOld;
    options.creator = creator;
    options.type = type;
    auto writer = std::make_unique<AtomicFileWriter>(path, options);
    QString why;
    if (writer->open(&why) != 0) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path), why));
        return -1;
    }
    // The ref is filled only after the writer has opened, so a failed create leaves it closed.
    ref.path_ = path;
    ref.writer_ = std::move(writer);
    ref.writeFailed_ = false;
    return 0;
}

int fileOpen(FileRef &ref, const QString &path, bool append)
{
    fileClose(ref);
    ref.path_ = path;
    // This check must come before the open: QFile creates a missing file when opened for
    // appending, which would hide that the item was missing. fileSize shows the message itself.
    if (fileSize(path, true) < 0) {
        ref.path_.clear();
        return -3;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(append ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::ReadOnly)) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be opened")), displayPath(path)));
        ref.path_.clear();
        return -1;
    }
    ref.file_ = std::move(file);
    return 0;
}

int fileWrite(FileRef &ref, const char *bytes, qint64 length)
{
    // After the first failure, further writes return at once, so a loop of writes shows one box
    // and not one for each piece.
    if (ref.writeFailed_)
        return -1;
    QString why;
    bool ok = false;
    if (ref.writer_) {
        ok = ref.writer_->write(bytes, length, &why) == 0;
    } else if (ref.file_ && ref.file_->isWritable()) {
        // The flush pushes QFile's buffer out now, so that a full disk is noticed at this write
        // and not at a later one.
        ok = ref.file_->write(bytes, length) == length && ref.file_->flush();
        why = ref.file_->errorString();
    } else {
        why = QStringLiteral("nicht zum Schreiben geöffnet");
    }
    if (!ok) {
        ref.writeFailed_ = true;
        reportWriteError(ref.path_, why);
        return -1;
    }
    return 0;
}

int fileRead(FileRef &ref, char *buffer, qint64 n)
{
    // A short read is a failure too: with 10 bytes left and n = 16, got is 10. A ref that isn't
    // open for reading gives -1 and takes the same way.
    const qint64 got = ref.file_ && ref.file_->isReadable() ? ref.file_->read(buffer, n) : -1;
    if (got == n)
        return 0;
    // The message must come before fileClose, which clears the path it shows.
    if (!g.quietRead)
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be read")), displayPath(ref.path_)));
    fileClose(ref);
    return -1;
}

int fileClose(FileRef &ref)
{
    int result = 0;
    if (ref.writer_) {
        // The failure was shown when the write failed, so the new file is dropped without a second
        // box; the -1 still tells the caller that nothing was replaced.
        if (ref.writeFailed_) {
            ref.writer_->cancel();
            result = -1;
        } else {
            QString why;
            if (ref.writer_->commit(&why) != 0) {
                reportWriteError(ref.path_, why);
                result = -1;
            }
        }
        ref.writer_.reset();
    }
    if (ref.file_) {
        if (ref.file_->isWritable() && !ref.writeFailed_ && !ref.file_->flush()) {
            reportWriteError(ref.path_, ref.file_->errorString());
            result = -1;
        }
        ref.file_->close();
        ref.file_.reset();
    }
    // Resetting both fields makes the ref ready for another fileCreate or fileOpen. Closing a ref
    // that isn't open passes through to here and returns 0.
    ref.path_.clear();
    ref.writeFailed_ = false;
    return result;
}

} // namespace orv
