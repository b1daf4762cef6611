#include "controller/TimerRules.h"

#include <algorithm>

namespace orv {

qint64 nextSyncPause(qint64 passMs, qint64 sentBlocks)
{
    if (sentBlocks != 0)
        return 10;
    return std::min<qint64>(std::max<qint64>(passMs, 20) * 50, 10000);
}

bool systemTooOld(qint64 osVersion) { return osVersion < 0x0C000000; }

QString systemUpdateHint(qint64 v)
{
    struct Hint {
        qint64 from, upTo; // inclusive
        const char *text;
    };
    static const Hint hints[] = {
        {0x0C000000, 0x0C0705FF, "Es gibt für ihr macOS 12 Monterey ein Bugfix-Update, das Sie installieren sollten."},
        {0x0D000000, 0x0D0703FF, "Es gibt für ihr macOS 13 Ventura ein Bugfix-Update, das Sie installieren sollten."},
        {0x0E000000, 0x0E0703FF, "Es gibt für ihr macOS 14 Sonoma ein Bugfix-Update, das Sie installieren sollten."},
        {0x0F000000, 0x0F0301FF, "Es gibt für ihr macOS 15 Sequoia ein Bugfix-Update, das Sie installieren sollten."},
    };
    for (const Hint &h : hints)
        if (v >= h.from && v <= h.upTo)
            return QString::fromUtf8(h.text);
    return QString();
}

} // namespace orv
