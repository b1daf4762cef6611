/*
 * Works on the group table together with the account table, which are tied by Link: an account
 * belongs to a group when its group link equals the group's. Membership is counted afresh from the
 * accounts at each call, and the refusal to delete rests on that count. The row list is kept in
 * the group records themselves, as display slots.
 */
#include "bookkeeping/ProfitListActions.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"

#include <vector>

namespace orv {

Dict profitListRoot()
{
    const Dict root = ClBuchung::adr4c()->baseDic();
    if (!root.contains(QStringLiteral("ProfitBaseDic")))
        root.insert(QStringLiteral("ProfitBaseDic"), Value(Dict::make()));
    return dicDic(root, QStringLiteral("ProfitBaseDic"));
}

qint64 calcGruppeRows(bool showInaktive, bool onlyUnsynced)
{
    ClProfit &p = *ClProfit::adr4c();
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    qint64 rows = 0;
    for (qint64 i = 0, n = p.count(); i < n; ++i) {
        if (p.gruppe(i).deleted())
            continue;
        const Dict d = p.gruppeDic(i);
        // The unsynced view ignores showInaktive: an inactive group with changes is listed there
        // too.
        if (onlyUnsynced ? !dicBool(d, QStringLiteral("Changed")) && !(network && hasSyncData(d))
                         : !showInaktive && dicBool(d, QStringLiteral("Inaktiv")))
            continue;
        // Slot number and group index differ once a group is skipped: with group 1 of 0 to 2
        // deleted, slot 0 holds 0 and slot 1 holds 2. Slots from the returned count on keep old
        // values.
        p.gruppe(rows++).setDisp(qint32(i));
    }
    return rows;
}

qint64 gruppeMemberCount(qint64 index)
{
    const ClProfit &p = *ClProfit::adr4c();
    if (index < 0 || index >= p.count())
        return 0;
    const qint32 link = p.gruppe(index).p_link();
    const ClKonto &k = *ClKonto::adr4c();
    qint64 members = 0;
    // Link 0 counts as no group, so accounts with group link 0 are not taken as members.
    for (qint64 i = 0, n = k.count(); i < n && link != 0; ++i)
        if (!k.konto(i).deleted() && k.konto(i).gruppeLink() == link)
            ++members;
    return members;
}

QString gruppeDeleteRefusal(qint64 index)
{
    const qint64 members = gruppeMemberCount(index);
    if (members == 0)
        return QString();
    return fmt("Kontogruppe \"%@\"|kann nicht gelöscht werden, weil sie noch %ld %@ enthält.",
               dicString(ClProfit::adr4c()->gruppeDic(index), QStringLiteral("Name")), members,
               members == 1 ? QStringLiteral("Konto") : QStringLiteral("Konten"));
}

qint64 markKontenOfGruppe(qint64 index)
{
    const ClProfit &p = *ClProfit::adr4c();
    // An index out of range returns before the loop and leaves the existing marks as they are.
    if (index < 0 || index >= p.count())
        return 0;
    const qint32 link = p.gruppe(index).p_link();
    ClKonto &k = *ClKonto::adr4c();
    qint64 marked = 0;
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        KontoStruct &konto = k.konto(i);
        const bool member = link != 0 && !konto.deleted() && konto.gruppeLink() == link;
        konto.setMark(member);
        marked += member ? 1 : 0;
    }
    return marked;
}

void moveGruppenBefore(const QList<qint32> &links, qint64 target) { ClProfit::adr4c()->moveLinksBefore(links, target); }

} // namespace orv
