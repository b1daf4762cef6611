/*
 * Keeps sealed records in memory until a flush puts them on the disk, and reads such a file back.
 * append() only seals into pending_; flush() opens the file when there is something to write,
 * appends those bytes and waits for the disk. read() mirrors append(): a salt block sets the key
 * for the record blocks behind it. key_, counter_ and pending_ belong together: whatever clears
 * the key makes the next append() start with a new salt block.
 */
#include "sync/ReceiveJournal.h"

#include "sync/SyncCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr qsizetype kSaltBytes = 16;
// The code of the salt block; no record has data code 0.
constexpr quint32 kSaltBef = 0;

QByteArray baseKey(const QByteArray &secret) { return deriveSyncKey(secret, "receive journal"); }
QByteArray runKey(const QByteArray &secret, const QByteArray &salt)
{
    // The salt gives each run its own key, so counter nonces that start over at 1 do not meet a
    // key that has already used them.
    return deriveSyncKey(secret, "receive journal", salt);
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Syncs the folder that holds the path, since syncing a file does not by itself secure its
// directory entry.
bool syncFolder(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

} // namespace

const QString &ReceiveJournal::fileName()
{
    static const QString name = QStringLiteral(".Empfang.journal");
    return name;
}

ReceiveJournal::~ReceiveJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Records not yet flushed are dropped here, and the next append() begins with a salt block for the
// new path.
void ReceiveJournal::setPath(const QString &path)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_ = path;
    pending_.clear();
    key_.clear();
    counter_ = 0;
    appended_ = 0;
}

void ReceiveJournal::append(const QByteArray &secret, qint64 sender, const SyncBlockHeader &header,
                            QByteArrayView archive)
{
    if (!isActive() || secret.isEmpty())
        return;
    if (key_.isEmpty()) {
        const QByteArray salt = randomBytes(kSaltBytes);
        SyncBlockHeader h;
        h.bef = kSaltBef;
        // The base key is the same in every run, so this block takes a random nonce; a counter
        // would repeat under it.
        pending_ += sealBlock(baseKey(secret), randomBytes(kSealNonceBytes), h, salt);
        key_ = runKey(secret, salt);
        counter_ = 0;
    }
    QByteArray plain;
    plain.reserve(archive.size() + 1);
    // One byte carries the sender, so numbers from 0 to 255 come back unchanged from read().
    plain += char(quint8(sender));
    plain += archive;
    pending_ += sealBlock(key_, counterNonce(++counter_), header, plain);
    ++appended_;
}

// Does nothing when the file is already open. A journal left by an earlier run is continued at its
// end, where the new salt block switches the reader to the new key.
bool ReceiveJournal::open(QString *error)
{
    if (fd_ >= 0)
        return true;
    const bool existed = QFileInfo::exists(path_);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (error)
            *error = systemError(errno);
        return false;
    }
    // A new file's name must outlive a stop as well as its bytes.
    if (!existed && !syncFolder(path_)) {
        if (error)
            *error = QStringLiteral("Ordner nicht gesichert");
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool ReceiveJournal::flush(QString *error)
{
    if (pending_.isEmpty())
        return true;
    if (!open(error))
        return false;
    // The file's length before this flush, to which a failed write is cut back.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    qsizetype done = 0;
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.constData() + done, size_t(pending_.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = systemError(errno);
            // A torn block would end the file for the reader: what got out
            // is taken back, and the whole of it goes again next time.
            if (before >= 0)
                (void)::ftruncate(fd_, before);
            return false;
        }
        done += n;
    }
    // write() may leave the bytes in the system's cache; only after this call may answers rely on
    // them. pending_ is cleared after it, so a failure keeps the blocks for the next flush.
    if (::fdatasync(fd_) != 0) {
        if (error)
            *error = systemError(errno);
        return false;
    }
    pending_.clear();
    return true;
}

bool ReceiveJournal::remove()
{
    if (!isActive())
        return true;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
    // Without a new salt block the next file would begin with a record, and read() would stop
    // there with no key.
    key_.clear();
    appended_ = 0;
    if (!QFileInfo::exists(path_))
        return true;
    if (!QFile::remove(path_))
        return false;
    syncFolder(path_);
    return true;
}

std::vector<ReceiveJournal::Entry> ReceiveJournal::read(const QString &path, const QByteArray &secret, bool *whole)
{
    std::vector<Entry> entries;
    if (whole)
        *whole = true;
    QFile file(path);
    if (!file.exists())
        return entries;
    if (!file.open(QIODevice::ReadOnly) || secret.isEmpty()) {
        if (whole)
            *whole = false;
        return entries;
    }
    const QByteArray bytes = file.readAll();
    const QByteArray base = baseKey(secret);
    QByteArray key;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const CutBlock cut = cutBlock(QByteArrayView(bytes).sliced(at));
        // Blocks lie back to back, so skipped bytes mean damage. Leaving before `at` moves keeps
        // it at the end of the last whole block.
        if (cut.kind != CutBlock::Block || cut.skipped != 0)
            break;
        at += cut.consumed;
        if (cut.header.bef == kSaltBef) {
            const std::optional<QByteArray> salt = openBlock(base, cut.header, cut.payload);
            if (!salt || salt->size() != kSaltBytes)
                break;
            key = runKey(secret, *salt);
            continue;
        }
        // A record ahead of any salt block has no key and ends the list, as does an empty payload,
        // which lacks the sender byte.
        const std::optional<QByteArray> plain = key.isEmpty() ? std::nullopt : openBlock(key, cut.header, cut.payload);
        if (!plain || plain->isEmpty())
            break;
        Entry e;
        e.sender = quint8(plain->at(0));
        e.header = cut.header;
        e.archive = plain->mid(1);
        entries.push_back(std::move(e));
    }
    // With 300 bytes whose last whole block ends at 260, the torn rest leaves `at` at 260 and
    // `whole` false.
    if (whole)
        *whole = at == bytes.size();
    return entries;
}

} // namespace orv
