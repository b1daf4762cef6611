#pragma once
// The data folder's lock file "OrVi Data in use": held with an exclusive,
// non-blocking flock while a firm is open, so that a second program on the
// same folder notices and asks before it changes anything. The lock dies
// with the process; the file itself stays in the folder (removing it at
// quit would let a second program lock the old file while a third makes a
// new one). Nothing is written into the data folder without the lock.

#include <QString>

namespace orv {

inline constexpr auto kDataLockFileName = "OrVi Data in use";

enum : int {
    kLockHeldElsewhere = -1, // another program holds the lock
    kLockNotCreated = -2,    // the file could not be made or opened
};

// Creates the lock file in the folder when missing and locks it. The open
// descriptor, or kLockHeldElsewhere / kLockNotCreated (the system's reason
// in `why`; the caller tells the user).
int lockDataFolder(const QString &folder, QString *why = nullptr);
// Closes the descriptor, which ends the lock; the file stays (quit, firm switch).
void unlockDataFolder();
int dataLockFd();
// True after the last lock attempt found the folder held by another
// program (until unlockDataFolder): the protocol then writes to the
// console only.
bool dataFolderLockedElsewhere();
// True while this program holds the lock of the current data folder.
inline bool holdsDataLock() { return dataLockFd() >= 0; }
// True while this program holds the lock of that folder.
bool holdsDataLockOf(const QString &folder);

// When the lock is not ours and the folder is writable, asks whether to
// go on or to quit without saving ("Beenden" sets noSaveAtQuit and requests
// the quit). True when the lock is not held by us and the folder is writable.
bool checkDataInUse();

} // namespace orv
