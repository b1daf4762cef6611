/*
 * Filters the chart of accounts into list rows, tests whether an account can be deleted, and
 * carries the user's order and group choices into the records. Rows are table indexes kept in the
 * records' own display slots, so a changed table order makes them stale. The deletion test only
 * reads and hands back a message. Group changes and the order record end in setRecordChanged, and
 * the order record is written after the move it describes.
 */
#include "bookkeeping/KontoListActions.h"
#include "core/text/CountText.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "framework/FrameworkTexts.h"

#include <vector>

namespace orv {

namespace {

bool kontoRowMatches(const Dict &d, const QString &search)
{
    if (search.isEmpty())
        return true;
    return dicString(d, QStringLiteral("Name")).contains(search, Qt::CaseInsensitive) ||
           dicString(d, QStringLiteral("Abk")).contains(search, Qt::CaseInsensitive);
}

bool kontoRowPasses(const ClKonto &k, const KontoStruct &konto, const Dict &d, qint64 tag)
{
    // Each filter tests this itself, so a deleted account shows up under the deleted filter alone,
    // even when it is also marked "Changed".
    const bool live = !konto.deleted();
    switch (tag) {
    case kKontoFilterGeld:
    case kKontoFilterGegen:
        // The comparison is true for the money filter and false for the counter filter, so one
        // line selects either kind.
        return live && konto.geldkto() == (tag == kKontoFilterGeld) && k.isKontoVisible(konto, true);
    case kKontoFilterChanged: return live && dicBool(d, QStringLiteral("Changed"));
    case kKontoFilterNotSynced:
        return live && (dicBool(d, QStringLiteral("Changed")) ||
                        (prefLong(QStringLiteral("ClientServer"), 0) != 0 && hasSyncData(d)));
    case kKontoFilterDeleted: return !live;
    default: return false;
    }
}

} // namespace

Dict kontoListRoot()
{
    const Dict root = ClBuchung::adr4c()->baseDic();
    if (!root.contains(QStringLiteral("KontoBaseDic")))
        root.insert(QStringLiteral("KontoBaseDic"), Value(Dict::make()));
    return dicDic(root, QStringLiteral("KontoBaseDic"));
}

qint64 calcKontoRows(qint64 tag, const QString &search)
{
    ClKonto &k = *ClKonto::adr4c();
    qint64 rows = 0;
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        const Dict d = k.kontoDic(i);
        // The slot belongs to record number `rows`, not to the matching account. If accounts 1 and
        // 3 of four match, slot 0 holds 1, slot 1 holds 3 and the result is 2; later slots keep
        // old values, so readers must stop at the returned count.
        if (kontoRowPasses(k, k.konto(i), d, tag) && kontoRowMatches(d, search))
            k.konto(rows++).setDisp(qint32(i));
    }
    return rows;
}

KontoUse kontoUse(qint32 kontoLink)
{
    const ClBuchung &s = *ClBuchung::adr4c();
    KontoUse use;
    for (const BuchTable t : {BuchTable::Buchungen, BuchTable::Regeln})
        for (qint64 i = 0, n = s.count(t); i < n; ++i) {
            const BuchStruct &b = s.buch(i, t);
            // One booking adds one even when both its sides name this account.
            if (!b.deleted() && (b.geldLinkNew() == kontoLink || b.gegenLinkNew() == kontoLink))
                ++(t == BuchTable::Regeln ? use.rules : use.bookings);
        }
    return use;
}

QString kontoDeleteRefusal(qint64 index)
{
    const ClKonto &k = *ClKonto::adr4c();
    const KontoStruct &konto = k.konto(index);
    const QString name = dicString(k.kontoDic(index), QStringLiteral("Name"));
    if (konto.ktoLink() == kMwstSoloLink)
        return fmt("Konto \"%@\"|darf nicht gelöscht werden.", name);
    // Bookings are reported before rules: with 3 bookings and 2 rules the message names only the
    // bookings.
    const KontoUse use = kontoUse(konto.ktoLink());
    if (use.bookings > 0)
        return fmt("Konto \"%@\"|kann nicht gelöscht werden, weil es noch %@ enthält.", name,
                   countText(use.bookings, QStringLiteral("Buchung"), QStringLiteral("Buchungen")));
    if (use.rules > 0)
        return fmt(
            "Konto \"%@\"|kann nicht gelöscht werden, weil es noch %@ enthält.", name,
            countText(use.rules, QStringLiteral("regelmäßige Buchung"), QStringLiteral("regelmäßige Buchungen")));
    return {};
}

void moveKontenBefore(const QList<qint32> &links, qint64 target)
{
    ClKonto &k = *ClKonto::adr4c();
    if (k.count() == 0 || links.isEmpty())
        return;
    k.moveLinksBefore(links, target);
    if (prefLong(QStringLiteral("ClientServer"), 0) >= 1)
        writeKontoOrderRecord();
}

void writeKontoOrderRecord()
{
    ClKonto &k = *ClKonto::adr4c();
    qint64 at = -1;
    for (qint64 i = 0, n = k.count(); i < n && at < 0; ++i)
        if (dicHas(k.kontoDic(i), QStringLiteral("Order")))
            at = i;
    if (at < 0)
        at = k.newKonto();
    // No record could be made, so nothing has been written yet and the order is not recorded.
    if (at < 0)
        return;
    // The deleted state is set in the fixed record and in the dictionary, which keeps both in
    // step.
    k.konto(at).setDeleted(true);
    const Dict d = k.kontoDic(at);
    setDicBool(d, reckey::kDeleted, true);
    setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(texts::kOrderTab));
    const Array links = Array::make();
    // The count is read again because newKonto may have added a record; the order record's own
    // Link is therefore in the list too.
    for (qint64 i = 0, n = k.count(); i < n; ++i)
        links.append(Value(qint64(k.konto(i).ktoLink())));
    setDicObject(d, QStringLiteral("Order"), Value(links));
    k.setRecordChanged(at);
}

bool setKontengruppeOfKonten(const QList<qint64> &indexes, qint32 groupLink)
{
    ClKonto &k = *ClKonto::adr4c();
    bool all = true;
    for (const qint64 i : indexes) {
        if (k.konto(i).ktoLink() == kMwstSoloLink) {
            // The loop goes on, so false still means that the other accounts were moved.
            all = false;
            continue;
        }
        k.konto(i).setGruppeLink(groupLink);
        k.setRecordChanged(i);
    }
    return all;
}

} // namespace orv
