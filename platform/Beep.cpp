/*
 * Passes a beep to the installed function, or else writes a BEL character to stderr, but only to a
 * terminal, so redirected output stays free of it.
 */
#include "platform/Beep.h"

#include <cstdio>
#include <unistd.h>

namespace orv::platform {

namespace {

std::function<void()> &beeper()
{
    static std::function<void()> b;
    return b;
}

} // namespace

void beep()
{
    if (beeper()) {
        beeper()();
        return;
    }
    if (::isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

void setBeeper(std::function<void()> b) { beeper() = std::move(b); }

} // namespace orv::platform
