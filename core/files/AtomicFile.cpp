#include "core/files/AtomicFile.h"

#include "core/files/FailWith.h"
#include "core/files/FileKind.h"
#include "core/files/TypeCodes.h"

#include <QDir>
#include <QRegularExpression>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

std::function<bool(const QString &)> &interruptHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes all `length` bytes, at the file's position or, where offset is
// not negative, at that offset. 0, or the error number of the failure (a
// write that takes nothing counts as a full disk).
int writeWhole(int fd, const char *data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size_t(length))
                                     : ::pwrite(fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        length -= n;
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

} // namespace

QString replaceTargetOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

namespace {

mode_t newFileMode(const QByteArray &target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

// The replaced content stays reachable as "<path>.old": a second name for
// the old file where the file system has links, else a copy. Failures are
// ignored: the ".old" copy is a courtesy, the replace must not depend on it.
void keepOldCopy(const QString &target)
{
    if (!QFileInfo::exists(target))
        return;
    const QString old = target + QStringLiteral(".old");
    QFile::remove(old);
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(old).constData()) != 0)
        QFile::copy(target, old);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, const ReplaceOptions &options)
    : path_(options.followLinks ? replaceTargetOf(path) : path), givenPath_(path), options_(options)
{}

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

int AtomicFileWriter::open(QString *error)
{
    cancel();
    failed_ = false;
    // Only a regular file (or nothing yet) is ever replaced: never a folder,
    // a device or what a dangling link would name.
    const bool linkReplaced = !options_.followLinks && QFileInfo(givenPath_).isSymLink();
    if (!linkReplaced && fileKindAt(givenPath_) == FileKind::Other) {
        lastErrno_ = EEXIST;
        failWith(error, QStringLiteral("keine normale Datei"));
        return -1;
    }
    const QFileInfo info(path_);
    static constexpr char kTempSuffix[] = ".XXXXXX";
    static_assert(1 + sizeof(kTempSuffix) - 1 == kTempNameExtraBytes, "the leading dot and the suffix");
    QByteArray tmpl = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + kTempSuffix;
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0) {
        lastErrno_ = errno;
        failWith(error, systemError(lastErrno_));
        return -1;
    }
    tempPath_ = QFile::decodeName(tmpl);
    written_ = 0;
    flushedTo_ = 0;
    // A link being replaced lends the new file nothing of its target.
    ::fchmod(fd_, newFileMode(linkReplaced ? QByteArray() : QFile::encodeName(path_)));
    return 0;
}

int AtomicFileWriter::write(const char *data, qint64 length, QString *error)
{
    if (fd_ < 0 || failed_) {
        failWith(error, QStringLiteral("die Datei ist nicht geöffnet"));
        return -1;
    }
    if (const int err = writeWhole(fd_, data, length, -1)) {
        failed_ = true;
        failWith(error, systemError(err));
        return -1;
    }
    written_ += qMax<qint64>(length, 0);
    // A large file written piece by piece goes to the disk while the
    // writer makes the next pieces, so that the flush before the rename
    // finds little left to wait for. Only a start: fsync still decides.
    constexpr qint64 kEarlyFlush = 8 * 1024 * 1024;
    if (written_ - flushedTo_ >= kEarlyFlush) {
        ::sync_file_range(fd_, flushedTo_, written_ - flushedTo_, SYNC_FILE_RANGE_WRITE);
        flushedTo_ = written_;
    }
    return 0;
}

int AtomicFileWriter::writeAt(qint64 offset, const char *data, qint64 length, QString *error)
{
    if (fd_ < 0 || failed_) {
        failWith(error, QStringLiteral("die Datei ist nicht geöffnet"));
        return -1;
    }
    if (offset < 0 || length < 0 || offset + length > written_) {
        failWith(error, QStringLiteral("Schreiben außerhalb der Datei"));
        return -1;
    }
    if (const int err = writeWhole(fd_, data, length, offset)) {
        failed_ = true;
        failWith(error, systemError(err));
        return -1;
    }
    return 0;
}

int AtomicFileWriter::prepare(QString *error)
{
    if (fd_ < 0 || failed_) {
        failWith(error, QStringLiteral("die Datei ist nicht geöffnet"));
        cancel();
        return -1;
    }
    if (::fsync(fd_) != 0) {
        failWith(error, systemError(errno));
        cancel();
        return -1;
    }
    if (options_.type || options_.creator)
        setTypeCodes(fd_, options_.type, options_.creator);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        failWith(error, systemError(errno));
        QFile::remove(tempPath_);
        return -1;
    }
    if (interruptHook() && !interruptHook()(path_)) {
        failWith(error, QStringLiteral("interrupted"));
        QFile::remove(tempPath_);
        tempPath_.clear();
        return -1;
    }
    prepared_ = true;
    return 0;
}

int AtomicFileWriter::commit(QString *error)
{
    if (!prepared_ && prepare(error) != 0)
        return -1;
    prepared_ = false;
    const QString temp = tempPath_;
    tempPath_.clear();
    if (moveIntoPlace(temp, path_, options_.keepOld, error) != 0) {
        QFile::remove(temp);
        return -1;
    }
    return 0;
}

int moveIntoPlace(const QString &tempPath, const QString &target, bool keepOld, QString *error)
{
    if (keepOld)
        keepOldCopy(target);
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0) {
        failWith(error, systemError(errno));
        return -1;
    }
    syncFolderOf(target);
    return 0;
}

void AtomicFileWriter::cancel()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        QFile::remove(tempPath_);
        tempPath_.clear();
    }
    prepared_ = false;
}

int replaceFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    return replaceFileAtomically(path, data, ReplaceOptions{}, error);
}

int replaceFileAtDataName(const QString &path, const QByteArray &data, QString *error, ReplaceOptions options)
{
    options.followLinks = false;
    return replaceFileAtomically(path, data, options, error);
}

int replaceFileAtomically(const QString &path, const QByteArray &data, const ReplaceOptions &options, QString *error)
{
    AtomicFileWriter writer(path, options);
    if (writer.open(error) != 0 || writer.write(data.constData(), data.size(), error) != 0)
        return -1;
    return writer.commit(error);
}

bool isStaleTempName(const QString &fileName, const QString &targetName)
{
    // mkostemp's six letters and digits after ".<target>.".
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString head = u'.' + targetName;
    return fileName.startsWith(head) && tail.match(QStringView(fileName).mid(head.size())).hasMatch();
}

namespace {

int removeStaleTempFilesIn(const QString &folder, const QStringList &targetNames)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        for (const QString &target : targetNames)
            if (isStaleTempName(entry.fileName(), target) && QFile::remove(entry.filePath())) {
                ++removed;
                break;
            }
    }
    return removed;
}

} // namespace

int removeStaleTempFiles(const QString &folder, const QStringList &targetNames)
{
    int removed = removeStaleTempFilesIn(folder, targetNames);
    // A linked file is replaced at its target: its temporary files lie
    // beside that target, named after it.
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const QString &name : targetNames) {
        const QString path = base + name;
        if (!QFileInfo(path).isSymLink())
            continue;
        const QFileInfo target(replaceTargetOf(path));
        if (target.absolutePath() != QFileInfo(base).absolutePath() || !targetNames.contains(target.fileName()))
            removed += removeStaleTempFilesIn(target.absolutePath(), {target.fileName()});
    }
    return removed;
}

void setReplaceInterruptHook(std::function<bool(const QString &)> hook) { interruptHook() = std::move(hook); }

} // namespace orv
