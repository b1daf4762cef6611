/*
 * Adds account groups to the shared table, finds them by Link and clears the period figures at
 * set-up.
 */
#include "bookkeeping/ClProfit.h"

#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "framework/FirmStores.h"

namespace orv {

ClProfit::ClProfit() : FixedTableStore(QStringLiteral("Profit")) {}

ClProfit *ClProfit::adr4c() { return firmStore<ClProfit>(); }

void ClProfit::afterSetUp()
{
    // Both belong to one firm's run; a warning text left in the set would not be said again.
    results = ProfitResults{};
    vatWarningsSaid_.clear();
}

qint64 ClProfit::newKontengruppe(const KontengruppeStruct *source, const Dict &sourceDic, bool assignLink)
{
    if (assignLink)
        warnBookkeepingNumbers(QStringLiteral("Kontogruppennummern"));
    // Drawn before the append, so a failed Link leaves no record behind. Without assignLink the 0
    // passes the check and the caller sets the Link itself, as addDefaultChart does.
    const qint64 link = assignLink ? newLink() : 0;
    if (link < 0)
        return -1;
    const qint64 index = appendRecord(source, sourceDic);
    if (index >= 0 && assignLink) {
        setRecordLink(index, link);
        setRecordChanged(index);
    }
    return index;
}

qint64 ClProfit::kontengruppeIdxForLink(qint64 link, qint64 notFound) const
{
    // Answered before the search, so notFound and the box play no part.
    if (link == 0)
        return 0;
    if (const qint64 i = indexOfLink(link, true); i >= 0)
        return i;
    if (g.master || g.debug)
        errorBox(QStringLiteral("Die verknüpfte Kontengruppe wurde nicht gefunden."));
    return notFound;
}

} // namespace orv
