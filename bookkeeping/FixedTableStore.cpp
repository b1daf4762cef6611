/*
 * Supplies the store template's non-generic parts: which deleted records loading may drop, how
 * change marks rank, and the wording of boxes and protocol lines. No state is kept here; the
 * kind's names and formats come in as arguments.
 */
#include "bookkeeping/FixedTableStore.h"

#include "core/log/Protocol.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

namespace orv::fixedstore {

bool purgeable(const Dict &d)
{
    // The flag kept beside the entries: a load's purge over a million
    // records looks up no key.
    if (!d.entries().flag(DictEntries::DeletedFlag))
        return false;
    return prefLong(QStringLiteral("ClientServer"), 0) == 0 || !hasSyncData(d);
}

qint64 compareChangeMarks(const Dict &a, const Dict &b)
{
    qint64 d = secondsOfDate(dicDate(a, QStringLiteral("ChangeTime"))) -
               secondsOfDate(dicDate(b, QStringLiteral("ChangeTime")));
    // Presence alone counts, not the value: with equal times and the key only in b, 0 - 1 gives
    // -1.
    if (d == 0)
        d = int(dicHas(a, QStringLiteral("ChangeSet"))) - int(dicHas(b, QStringLiteral("ChangeSet")));
    if (d == 0)
        d = int(dicHas(a, QStringLiteral("SyncArray"))) - int(dicHas(b, QStringLiteral("SyncArray")));
    return d;
}

QString linksUsedUpText(const char *counterName)
{
    // newLink builds this text on each call, before nextTableLink decides whether a box is due.
    return fmt("%@-Zähler am Anschlag. Bitte Kelvardt Software anrufen", QString::fromUtf8(counterName));
}

QString noMemoryText(const char *newName)
{
    return fmt("Für %@ ist nicht genug Speicher frei.", QString::fromUtf8(newName));
}

void logChanged(const char *format, qint64 link)
{
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog(format, link);
}

void logSorted(const char *format, qint64 count, int key, quint64 started)
{
    // started must be an msTimer reading taken before the sort, so the difference is the elapsed
    // time.
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog(format, count, qint64(key), qint64(msTimer() - started));
}

void tellMissingNumber(const char *format, qint32 number) { errorBox(fmt(format, qint64(number))); }

} // namespace orv::fixedstore
