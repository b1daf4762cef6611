#pragma once
// The data folder's lock file "OrVi Data in use": held with an exclusive,
// non-blocking lock while a firm is open, so that a second program on the
// same folder notices and asks before it changes anything.

#include <QString>

namespace orv {

inline constexpr auto kDataLockFileName = "OrVi Data in use";

// Creates the lock file in the folder when missing and locks it. The open
// descriptor, or -1 when the lock is held elsewhere or the file cannot be
// made (that is reported).
int lockDataFolder(const QString &folder);
// Closes the descriptor and removes the lock file (quit, firm switch).
void unlockDataFolder();
int dataLockFd();

// When the lock is not ours and the folder is writable, asks whether to
// go on or to quit without saving ("Beenden" asks the program to quit and
// sets noSaveAtQuit). True when the lock is not held by us and the folder
// is writable.
bool checkDataInUse();

} // namespace orv
