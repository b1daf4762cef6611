/*
 * Hands a quit request to the installed handler or counts it.
 */
#include "core/system/QuitRequest.h"

namespace orv {

namespace {
std::function<void()> handler;
int unhandled = 0;
} // namespace

void requestQuit()
{
    if (handler)
        handler();
    else
        ++unhandled;
}

// Requests counted earlier are neither replayed nor cleared here.
void setQuitHandler(std::function<void()> h) { handler = std::move(h); }

int unhandledQuitRequests() { return unhandled; }

void resetQuitRequests() { unhandled = 0; }

} // namespace orv
