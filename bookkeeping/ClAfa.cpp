/*
 * Adds fixed assets to their table, picks the rows the asset list shows and compares two assets
 * for sorting. An asset is a record with the numbers plus a dictionary with the texts and change
 * marks, and both have to be kept in step. The filter leaves its result in the display slots of
 * the records themselves, while the comparison follows the sort key and direction held by the
 * table.
 */
#include "bookkeeping/ClAfa.h"
#include "core/text/GermanOrder.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "framework/FirmStores.h"

#include <algorithm>
#include <vector>

namespace orv {

ClAfa::ClAfa() : FixedTableStore(QStringLiteral("AfA")) {}

ClAfa *ClAfa::adr4c() { return firmStore<ClAfa>(); }

qint64 ClAfa::newAfa(const AfaStruct &source, const Dict &sourceDic)
{
    const qint64 index = appendRecord(&source, sourceDic);
    if (index < 0)
        return -1;
    // A fresh record shows no row and carries no mark.
    afa(index).setDisp(0);
    afa(index).setMark(false);
    setListChanged(true);
    return index;
}

namespace {

// The Link of the first live group of the kind; 0 when there is none.
qint32 firstAfaGroup(bool geld)
{
    const ClProfit &gruppen = *ClProfit::adr4c();
    // Only the value 1 makes a money group; a group with any other value counts as a counter
    // group.
    for (qint64 i = 0, n = gruppen.count(); i < n; ++i)
        if (!gruppen.gruppe(i).deleted() && (gruppen.gruppe(i).geld() == 1) == geld)
            return gruppen.gruppe(i).p_link();
    return 0;
}

// Narrowing a 64-bit difference to int could turn its sign: 4294967295 would become -1. So only
// the sign is handed on.
int afaSign(qint64 d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

} // namespace

qint64 ClAfa::newAfa(const AfaStruct *source, const Dict &sourceDic, bool makeNew)
{
    // The Link is fetched before the record is appended, so a used-up count leaves the table as it
    // was. Without makeNew the 0 merely passes the test below, and a copied record keeps its Link.
    const qint64 link = makeNew ? newLink() : 0;
    if (link < 0)
        return -1;
    const qint64 index = appendRecord(source, sourceDic);
    if (index < 0)
        return -1;
    AfaStruct &a = afa(index);
    const Dict d = afaDic(index);
    d.remove(QStringLiteral("OpenDialog"));
    setListChanged(true);
    if (!makeNew)
        return index;
    // These defaults also overwrite what was copied from a source; fields not set here, such as
    // price and years, stay as copied.
    a.setKaufdatum(todayDayNumber());
    a.setEuro(firmIsEuro());
    a.setVongeldkontoLink(qint32(ClKonto::adr4c()->firstKontoOfKind(kKontoKindGeld)));
    a.setMwst(qint16(vatRateOfSlot(2)));
    a.setGeldgruppeLink(firstAfaGroup(true));
    a.setGegengruppeLink(firstAfaGroup(false));
    a.setAngelegt(0);
    a.setDeleted(false);
    a.setMark(false);
    setRecordLink(index, link);
    // The deleted state stands both in the record's bit and in the dictionary, so a copy of a
    // deleted asset needs both cleared.
    d.remove(reckey::kDeleted);
    setDicDate(d, QStringLiteral("CreateTime"), nowDate());
    setRecordChanged(index);
    return index;
}

// Slot r receives the table index of the asset shown in row r. With assets 0 and 2 live, 1 deleted
// and tag 0, slots 0 and 1 get 0 and 2 and the result is 2. Slots from the result on keep old
// values and must not be read.
qint64 ClAfa::calcAfaRows(qint64 tag, const QString &search)
{
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    qint64 rows = 0;
    for (qint64 i = 0, n = count(); i < n; ++i) {
        const AfaStruct &a = afa(i);
        const Dict d = afaDic(i);
        const bool live = !a.deleted();
        // A tag outside 0 to 3 lets no asset pass. Waiting sync data counts for tag 2 only when
        // the "ClientServer" preference is set.
        const bool passes = tag == 0   ? live
                            : tag == 1 ? live && dicBool(d, QStringLiteral("Changed"))
                            : tag == 2 ? live && (dicBool(d, QStringLiteral("Changed")) || (network && hasSyncData(d)))
                            : tag == 3 ? !live
                                       : false;
        if (!passes)
            continue;
        bool found = search.isEmpty();
        for (const char *key : {"Name", "GeldName", "GegenName"})
            found = found || dicString(d, QString::fromLatin1(key)).contains(search, Qt::CaseInsensitive);
        if (found)
            afa(rows++).setDisp(qint32(i));
    }
    return rows;
}

int afaSortKeyOf(const QString &ident)
{
    static const QList<std::pair<const char *, int>> keys = {
        {"Datum", kAfaSortDatum},           {"ChangeTime", kAfaSortChangeTime}, {"Name", kAfaSortName},
        {"Nettopreis", kAfaSortNettopreis}, {"Mwstbetrag", kAfaSortMwstbetrag}, {"Jahre", kAfaSortJahre},
        {"Remark", kAfaSortRemark}};
    for (const auto &[name, key] : keys)
        if (ident == QLatin1String(name))
            return key;
    return -1;
}

int ClAfa::compareRecords(const AfaStruct &a, const AfaStruct &b) const
{
    const Dict da = data().at(a.aDicIdx()).toDict();
    const Dict db = data().at(b.aDicIdx()).toDict();
    const auto text = [&](const char *k) {
        return qint64(compareGerman(dicString(da, QString::fromLatin1(k)), dicString(db, QString::fromLatin1(k))));
    };
    // d is a minus b.
    qint64 d = 0;
    // An unknown key leaves d at 0, so the assets count as equal. Days and years are widened
    // before the subtraction, which therefore cannot overflow.
    switch (sortKey()) {
    case kAfaSortDatum: d = qint64(a.kaufdatum()) - b.kaufdatum(); break;
    case kAfaSortChangeTime: d = fixedstore::compareChangeMarks(da, db); break;
    case kAfaSortName: d = text("Name"); break;
    case kAfaSortNettopreis: d = a.nettopreis() - b.nettopreis(); break;
    case kAfaSortMwstbetrag: d = vatOfGross(a.nettopreis(), a.mwst()) - vatOfGross(b.nettopreis(), b.mwst()); break;
    case kAfaSortJahre: d = qint64(a.jahre()) - b.jahre(); break;
    case kAfaSortRemark: d = text("Remark"); break;
    default: break;
    }
    // Descending order negates the sign only, so equal assets give 0 in both directions.
    return sortDescending() ? -afaSign(d) : afaSign(d);
}

} // namespace orv
