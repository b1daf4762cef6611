#include "core/log/Protocol.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileKind.h"
#include "core/log/SecretMask.h"
#include "core/log/SystemInfoLine.h"
#include "core/recordfile/DataLock.h"
#include "core/text/DisplayPath.h"
#include "platform/Clock.h"
#include "platform/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace orv {

namespace {

ProtocolObserver &observer()
{
    static ProtocolObserver o;
    return o;
}

// The open protocol file of this run and the guard against re-entry: an
// entry written while another is being written to the file (a box shown by
// the file code, a log line inside it) reaches the console only.
struct ProtocolFile {
    std::unique_ptr<QFile> file;
    QString folder;       // the data folder the open file belongs to
    QString failedFolder; // opening failed here: no further attempts
    // Entries of a firm start before its folder's lock is taken: they
    // follow into the file once the lock is ours, and go when another
    // program holds it.
    QStringList waiting;
    qint64 size = 0; // the open file's bytes, to bound it while it is written
    bool writing = false;
};

constexpr qsizetype kMaxWaitingLines = 500;

ProtocolFile &state()
{
    static ProtocolFile s;
    return s;
}

void closeFile()
{
    ProtocolFile &s = state();
    if (s.file)
        s.file->close();
    s.file.reset();
    s.folder.clear();
}

QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

bool openFile()
{
    ProtocolFile &s = state();
    const QString path = protocolFilePath();
    // The protocol is appended to a regular file only, never to a device or
    // through a dangling link.
    if (fileKindAt(path) == FileKind::Other) {
        s.failedFolder = g.dataFolder;
        errorBox(notRegularFileText(path));
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    const bool existed = file->exists();
    if (!file->open(existed ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::WriteOnly)) {
        s.failedFolder = g.dataFolder;
        errorBox(
            fmt("||Die Protokolldatei \"%@\" kann nicht geöffnet werden.|%@", displayPath(path), file->errorString()));
        return false;
    }
    if (!existed)
        file->write("\xEF\xBB\xBF");
    file->write("* * * * * * * * Protokoll geöffnet * * * * * * * *\n");
    file->write(systemInfoLine().toUtf8());
    s.size = file->size();
    s.file = std::move(file);
    s.folder = g.dataFolder;
    return true;
}

// Beyond the limit only the newest lines stay (protocolTail); the cut-back
// copy replaces the file in one step, so that a stop half-way leaves the
// whole old file, never a truncated one. The file is closed.
void cutBack(const QString &path)
{
    if (QFileInfo(path).size() <= kProtocolRolloverBytes)
        return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QString tail = protocolTail(QString::fromUtf8(in.readAll()));
    in.close();
    QString error;
    if (replaceFileAtomically(path, tail.toUtf8(), &error) != 0) {
        protocolError("Protokoll kürzen fehlgeschlagen: %@", error);
        return;
    }
    QFile::remove(QFileInfo(path).dir().filePath(QStringLiteral("Protokoll old.txt")));
}

void writeToFile(const QString &line)
{
    ProtocolFile &s = state();
    if (g.dataFolder.isEmpty() || s.writing)
        return;
    // The protocol file belongs to the program holding the data folder's
    // lock; without it entries reach the console only.
    if (!holdsDataLockOf(g.dataFolder)) {
        if (dataFolderLockedElsewhere())
            s.waiting.clear();
        else if (s.waiting.size() < kMaxWaitingLines)
            s.waiting.append(line);
        return;
    }
    if (s.file && s.folder != g.dataFolder)
        closeFile(); // another firm: its own folder's file from now on
    if (!s.file && s.failedFolder == g.dataFolder)
        return;
    s.writing = true;
    if (s.file || openFile()) {
        s.waiting.append(line);
        for (const QString &entry : std::as_const(s.waiting))
            s.size += s.file->write((entry + u'\n').toUtf8());
        s.file->flush();
        // A program that runs for days, and logs much, keeps the file
        // within the same bound as a save or the quit does; the next entry
        // opens it again.
        if (s.size > kProtocolRolloverBytes) {
            const QString path = s.file->fileName();
            closeFile();
            cutBack(path);
        }
    }
    s.waiting.clear();
    s.writing = false;
}

} // namespace

bool protocolVerboseEnabled() { return g.protocol || g.debug; }

void setProtocolObserver(ProtocolObserver o) { observer() = std::move(o); }

QString protocolFilePath()
{
    if (g.dataFolder.isEmpty())
        return QString();
    return resolvedPath(QDir(g.dataFolder).filePath(QStringLiteral("Protokoll.txt")));
}

void writeProtocolEntry(ProtocolKind kind, const QString &rawText)
{
    if (kind == ProtocolKind::Verbose && !protocolVerboseEnabled())
        return;
    const QString text = maskSecrets(rawText);
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const char *tag = kind == ProtocolKind::Error ? " Error: " : (kind == ProtocolKind::Info ? " Info: " : " ");
    const platform::SystemLogLevel level = kind == ProtocolKind::Error  ? platform::SystemLogLevel::Error
                                           : kind == ProtocolKind::Info ? platform::SystemLogLevel::Info
                                                                        : platform::SystemLogLevel::Debug;
    platform::writeSystemLog(level, text, stamp + QLatin1String(tag) + text);
    if (observer())
        observer()(kind, text);
    writeToFile(stamp + u' ' + text);
}

QString protocolTail(const QString &text, qsizetype keep)
{
    if (text.size() <= keep)
        return text;
    QString tail = text.right(keep);
    const qsizetype lf = tail.indexOf(u'\n');
    if (lf >= 0)
        return tail.mid(lf + 1);
    if (!tail.isEmpty() && tail.at(0).isLowSurrogate())
        tail.remove(0, 1); // never start with half a character
    return tail;
}

void protocolRollover()
{
    ProtocolFile &s = state();
    if (!s.file)
        return;
    protocolLog("Close_protokoll");
    const QString path = s.file->fileName();
    closeFile();
    cutBack(path);
}

void logBanner(const QString &title)
{
    const QString stars(44, u'*');
    protocolInfo("%@ %@ %@", stars, title, stars);
    QString line = systemInfoLine();
    if (line.endsWith(u'\n'))
        line.chop(1);
    protocolInfo("%@", line);
}

void resetProtocolFile()
{
    closeFile();
    state().failedFolder.clear();
    state().waiting.clear();
    state().writing = false;
}

} // namespace orv
