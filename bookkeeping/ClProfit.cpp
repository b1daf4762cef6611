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

ClProfit::ClProfit() : RecordStore(QStringLiteral("Profit")) {}

ClProfit *ClProfit::adr4c() { return firmStore<ClProfit>(); }

void ClProfit::afterSetUp() { results = ProfitResults{}; }

GruppeRecords ClProfit::table() const { return GruppeRecords(*ClBuchung::adr4c(), kGroupsSlot, data()); }

qint64 ClProfit::count() const { return table().count(); }

KontengruppeStruct &ClProfit::gruppe(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<KontengruppeStruct *>(ClBuchung::adr4c()->slotRecords(kGroupsSlot).data() +
                                                   index * gruppefield::kSize);
}

const KontengruppeStruct &ClProfit::gruppe(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const KontengruppeStruct *>(ClBuchung::adr4c()->slotRecords(kGroupsSlot).constData() +
                                                         index * gruppefield::kSize);
}

Dict ClProfit::gruppeDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return table().dic(index);
}

qint64 ClProfit::newKontengruppeLink() const
{
    return nextTableLink(table().highestLinkCount(),
                         QStringLiteral("Kontengruppen-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
}

qint64 ClProfit::newKontengruppe(const KontengruppeStruct *source, const Dict &sourceDic, bool assignLink)
{
    if (assignLink)
        warnBookkeepingNumbers(QStringLiteral("Kontogruppennummern"));
    const qint64 link = assignLink ? newKontengruppeLink() : 0;
    if (link < 0)
        return -1;
    const qint64 index = table().append();
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Kontengruppe ist nicht genug Speicher frei."));
        return -1;
    }
    KontengruppeStruct &r = gruppe(index);
    const qint32 dicIdx = r.pDicIdx();
    Dict d = gruppeDic(index);
    if (source) {
        r = *source;
        r.setPDicIdx(dicIdx);
    }
    if (sourceDic) {
        d = deepCopyDictionary(sourceDic);
        clearSyncData(d);
        data().replace(dicIdx, Value(d));
    }
    if (assignLink) {
        r.setP_link(qint32(link));
        setDicLong(d, reckey::kLink, link);
        setKontengruppeChanged(index);
    }
    return index;
}

void ClProfit::setKontengruppeChanged(qint64 index)
{
    const Dict d = gruppeDic(index);
    setDicBool(d, QStringLiteral("Changed"), true);
    setListChanged(true);
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Profit %lX geändert", dicLong(d, reckey::kLink));
    markChanged(d, 0);
}

void ClProfit::deleteKontengruppe(qint64 index, bool soft)
{
    if (index < 0 || index >= count())
        return;
    KontengruppeStruct &r = gruppe(index);
    r.setMark(false);
    const Dict d = gruppeDic(index);
    if (soft && !dicBool(d, reckey::kDeleted)) {
        r.setDeleted(true);
        setDicBool(d, reckey::kDeleted, true);
        setKontengruppeChanged(index);
        return;
    }
    if (d)
        clearChanged(d);
    table().removeWhere([index](qint64 i) { return i == index; });
    clearLinkIndex();
    setListChanged(true);
}

void ClProfit::moveKontengruppe(qint64 from, qint64 to)
{
    const qint64 n = count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    table().move(from, to);
    for (qint64 i = 0; i < n; ++i)
        gruppe(i).setListPosition(qint16(i + 1));
    clearLinkIndex();
    setListChanged(true);
}

qint64 ClProfit::kontengruppeIdxForLink(qint64 link, qint64 notFound) const
{
    if (link == 0)
        return 0;
    for (qint64 i = 0, n = count(); i < n; ++i)
        if (!gruppe(i).deleted() && gruppe(i).p_link() == link)
            return i;
    if (g.master || g.debug)
        errorBox(QStringLiteral("Die verknüpfte Kontengruppe wurde nicht gefunden."));
    return notFound;
}

qint64 ClProfit::kontengruppeIdxForNr(qint32 number, bool tell, qint64 excludeIndex) const
{
    for (qint64 i = count() - 1; i >= 0; --i)
        if (i != excludeIndex && !gruppe(i).deleted() && gruppe(i).nr() == number)
            return i;
    if (tell)
        errorBox(fmt("Kontogruppen Nr. %ld|ist nicht in der Liste", qint64(number)));
    return -1;
}

} // namespace orv
