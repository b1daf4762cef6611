#pragma once
// Holds the sync connections still while a modal dialog or a routine that
// spins the event loop itself is running. Qt's nested loops deliver socket
// events, and a block handled there would change records under an open
// dialog or a half-finished routine. While a guard lives the connections
// only note that bytes arrived; when the last guard ends they read and
// handle them from the event loop. Guards nest (counted).

namespace orv {

class SyncPauseGuard {
public:
    SyncPauseGuard();
    ~SyncPauseGuard();
    SyncPauseGuard(const SyncPauseGuard &) = delete;
    SyncPauseGuard &operator=(const SyncPauseGuard &) = delete;
};

// True while a guard lives.
bool syncPaused();

// Called (once) when the last guard ends; the sync layer sets it as its
// first connection is made.
using SyncResumeHandler = void (*)();
void setSyncResumeHandler(SyncResumeHandler handler);

} // namespace orv
