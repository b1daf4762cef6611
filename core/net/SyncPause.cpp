/*
 * Counts living guards, nested ones included, and calls the registered handler, if there is one,
 * when the count returns to 0.
 */
#include "core/net/SyncPause.h"

namespace orv {

namespace {
int pauseCount = 0;
SyncResumeHandler resumeHandler = nullptr;
} // namespace

SyncPauseGuard::SyncPauseGuard() { ++pauseCount; }

SyncPauseGuard::~SyncPauseGuard()
{
    if (--pauseCount == 0 && resumeHandler)
        resumeHandler();
}

bool syncPaused() { return pauseCount > 0; }

void setSyncResumeHandler(SyncResumeHandler handler) { resumeHandler = handler; }

} // namespace orv
