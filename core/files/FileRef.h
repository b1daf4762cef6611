#pragma once
// An open file with its path, for the program's own file formats. A file
// made with fileCreate is written beside the old one and replaces it only
// at fileClose (see AtomicFileWriter), so an interrupted save never loses
// the previous file. Every operation shows its own failures in the error
// box and returns 0, -1 or -3 (item missing).

#include "core/files/AtomicFile.h"
#include "core/record/ValueKinds.h"

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace orv {

class FileRef {
public:
    FileRef() = default;
    ~FileRef();
    FileRef(const FileRef &) = delete;
    FileRef &operator=(const FileRef &) = delete;

    bool isOpen() const { return file_ || writer_; }
    const QString &path() const { return path_; }

private:
    friend int fileCreate(FileRef &, const QString &, bool, quint32, quint32, const std::optional<Date> &);
    friend int fileOpen(FileRef &, const QString &, bool);
    friend int fileWrite(FileRef &, const char *, qint64);
    friend int fileRead(FileRef &, char *, qint64);
    friend int fileClose(FileRef &);

    QString path_;
    std::unique_ptr<QFile> file_;              // reading or appending
    std::unique_ptr<AtomicFileWriter> writer_; // a new file in the making
    bool writeFailed_ = false;
};

// A new, empty file for writing. With keepOld the current file is kept as
// "<path>.old" when the new one takes its place. The creation date is not
// kept: Linux file systems set it themselves.
int fileCreate(FileRef &ref, const QString &path, bool keepOld, quint32 creator, quint32 type,
               const std::optional<Date> &creationDate = std::nullopt);
// An existing file for reading, or for appending at its end.
int fileOpen(FileRef &ref, const QString &path, bool append);
// Appends all bytes; -1 (after its message) when they could not be written.
int fileWrite(FileRef &ref, const char *bytes, qint64 length);
inline int fileWrite(FileRef &ref, const QByteArray &bytes) { return fileWrite(ref, bytes.constData(), bytes.size()); }
// Reads exactly n bytes; fewer is a failure that closes the ref.
int fileRead(FileRef &ref, char *buffer, qint64 n);
// Closes; a new file takes its place here. -1 when that failed (the old
// file is then untouched). A closed ref stays closed.
int fileClose(FileRef &ref);

} // namespace orv
