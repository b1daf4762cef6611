/*
 * Keeps the single shared set of hooks; without a warning hook, warnBookkeepingNumbers does
 * nothing.
 */
#include "bookkeeping/BookkeepingHooks.h"

namespace orv {

BookkeepingHooks &bookkeepingHooks()
{
    static BookkeepingHooks hooks;
    return hooks;
}

void warnBookkeepingNumbers(const QString &what)
{
    if (bookkeepingHooks().warnNotConnected)
        bookkeepingHooks().warnNotConnected(what);
}

} // namespace orv
