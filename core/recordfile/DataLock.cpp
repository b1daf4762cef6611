/*
 * Keeps at most one data folder locked for this process, through an flock on an open descriptor.
 * The three variables below carry the state: lockDataFolder sets them, unlockDataFolder resets
 * them, and checkDataInUse asks for the lock before data is changed.
 */
#include "core/recordfile/DataLock.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/system/QuitRequest.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orv {

namespace {
int lockFd = -1;
QString lockedFolder; // the folder lockFd locks
bool lockedElsewhere = false;
} // namespace

int dataLockFd() { return lockFd; }

bool dataFolderLockedElsewhere() { return lockedElsewhere; }

int lockDataFolder(const QString &folder, QString *why)
{
    // Any earlier lock is given up first, even one on the same folder, so a failed call leaves
    // none held.
    unlockDataFolder();
    const QString lockPath = folder + QString::fromUtf8(kDataLockFileName);
    const QByteArray native = QFile::encodeName(lockPath);
    // O_CLOEXEC keeps programs started later from inheriting the descriptor, which would hold the
    // lock beyond our close.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        protocolError("Die Sperrdatei \"%@\" kann nicht angelegt werden: %@", lockPath, reason);
        if (why)
            *why = reason;
        return kLockNotCreated;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        protocolLog("File is locked");
        lockedElsewhere = true;
        return kLockHeldElsewhere;
    }
    lockFd = fd;
    lockedFolder = folder;
    return fd;
}

void unlockDataFolder()
{
    lockedElsewhere = false;
    if (lockFd < 0)
        return;
    ::close(lockFd);
    lockFd = -1;
    lockedFolder.clear();
}

// Compares the path text exactly: another spelling of the same folder does not match.
bool holdsDataLockOf(const QString &folder) { return lockFd >= 0 && lockedFolder == folder; }

// False lets the caller go on; true means no change may be made, whichever button was chosen.
bool checkDataInUse()
{
    if (lockFd >= 0 || g.dataReadOnly)
        return false;
    const int answer = askBox(QStringLiteral("Daten können nicht geändert werden,| da sie bereits in Bearbeitung "
                                             "sind.||Programm mit `Ende ohne Sichern` verlassen"),
                              QStringLiteral("Beenden"), QString(), QStringLiteral("Weiter"));
    if (answer == 1) {
        g.noSaveAtQuit = true;
        requestQuit();
    }
    return true;
}

} // namespace orv
