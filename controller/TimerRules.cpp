/*
 * Works out how long to wait between two sync passes.
 */
#include "controller/TimerRules.h"

#include <algorithm>

namespace orv {

qint64 nextSyncPause(qint64 passMs, qint64 sentBlocks)
{
    if (sentBlocks != 0)
        return 10;
    // An idle pass of 5 ms counts as 20 and waits 1000 ms; from 200 ms on the cap holds.
    return std::min<qint64>(std::max<qint64>(passMs, 20) * 50, 10000);
}

} // namespace orv
