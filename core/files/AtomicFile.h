#pragma once
// The one way the program replaces a file's content: the new bytes go into
// a file beside it, are flushed to disk (fsync), and only then renamed over
// the old one, so that a stop half-way leaves either the old or the new
// file, never a broken one. Every writer of data files, preferences and
// texts uses it, directly or through fileCreate/fileClose.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

struct ReplaceOptions {
    // Keep the replaced content as "<path>.old" (an older ".old" goes).
    bool keepOld = false;
    // Type and creator codes stored with the file (0: none), see TypeCodes.h.
    quint32 type = 0;
    quint32 creator = 0;
    // A symbolic link at the path is followed: the file is replaced at the
    // link's target (data files kept elsewhere). Off, the link itself is
    // replaced by the new file and nothing is written through it.
    bool followLinks = true;
};

// The longest file name the system takes, and the bytes a replace adds to
// a name for its temporary file beside it (".<name>.XXXXXX"): a name made
// from data leaves that room.
inline constexpr int kMaxFileNameBytes = 255;
inline constexpr int kTempNameExtraBytes = 8;

// A replace in progress. Nothing at the path changes before commit();
// a writer that is destroyed uncommitted removes its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString &path, const ReplaceOptions &options = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Creates the temporary file in the target's folder. 0 or -1.
    int open(QString *error = nullptr);
    // Writes all bytes or fails (-1): a short write, a full disk, an I/O
    // error. After a failure the writer only cancels.
    int write(const char *data, qint64 length, QString *error = nullptr);
    // Overwrites bytes written before, from offset on (a header that
    // learns its checksum once the data behind it are written). 0 or -1.
    int writeAt(qint64 offset, const char *data, qint64 length, QString *error = nullptr);
    // Flushes, closes, stores the type codes, keeps the ".old" copy and
    // renames over the target. 0, or -1 with the target untouched.
    int commit(QString *error = nullptr);
    // The first half of commit: the content flushed and closed in the
    // temporary file, nothing renamed yet. 0 or -1 (then cancelled).
    int prepare(QString *error = nullptr);
    void cancel();
    // The temporary file is no longer this writer's to remove (a save
    // journal took it over).
    void forget() { tempPath_.clear(); }

    bool isOpen() const { return fd_ >= 0; }
    int lastErrno() const { return lastErrno_; }
    const QString &path() const { return path_; }
    const QString &tempPath() const { return tempPath_; }

private:
    QString path_;
    QString givenPath_; // before links were followed
    QString tempPath_;
    ReplaceOptions options_;
    int fd_ = -1;
    qint64 written_ = 0;   // bytes appended by write()
    qint64 flushedTo_ = 0; // the disk was asked to take the bytes up to here
    int lastErrno_ = 0;
    bool failed_ = false;
    bool prepared_ = false;
};

// The file a replace of path writes: a symbolic link is replaced at its
// target, so the link stays.
QString replaceTargetOf(const QString &path);
// Moves a complete temporary file over its target in the same folder,
// keeping the target's content as "<target>.old" when asked, and flushes
// the folder. 0, or -1 with `error`.
int moveIntoPlace(const QString &tempPath, const QString &target, bool keepOld, QString *error = nullptr);
// Flushes the folder entry of the path (after a rename or a removal).
void syncFolderOf(const QString &path);

// Returns 0 on success and -1 on any failure (short write, full disk, an
// error from write, fsync, close or rename); `error` then says why. The
// old file is left untouched on failure.
int replaceFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
int replaceFileAtomically(const QString &path, const QByteArray &data, const ReplaceOptions &options,
                          QString *error = nullptr);
// The one way to write a file at a name made from data (a document's
// PDF, a payment or e-invoice file, an export): a symbolic link found at
// the name is replaced, never written through, whatever it points at.
int replaceFileAtDataName(const QString &path, const QByteArray &data, QString *error = nullptr,
                          ReplaceOptions options = {});

// The temporary files a replace of one of targetNames in the folder left
// behind when the program was stopped half-way (".<name>.XXXXXX"); only
// regular files of exactly that pattern are removed. Run at a firm start,
// under the folder's lock, so that no running replace loses its file.
// The number removed.
int removeStaleTempFiles(const QString &folder, const QStringList &targetNames);
bool isStaleTempName(const QString &fileName, const QString &targetName);

// Tests: called after the new content is on disk and before the rename;
// answering false makes the replace fail there, as a stop at that point
// would. nullptr removes the hook.
void setReplaceInterruptHook(std::function<bool(const QString &path)> hook);

} // namespace orv
