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

ClAfa::ClAfa() : RecordStore(QStringLiteral("AfA")) {}

ClAfa *ClAfa::adr4c() { return firmStore<ClAfa>(); }

AfaRecords ClAfa::table() const { return AfaRecords(*ClBuchung::adr4c(), kAssetsSlot, data()); }

qint64 ClAfa::count() const { return table().count(); }

const AfaStruct &ClAfa::afa(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const AfaStruct *>(ClBuchung::adr4c()->slotRecords(kAssetsSlot).constData() +
                                                index * afafield::kSize);
}

AfaStruct &ClAfa::afa(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<AfaStruct *>(ClBuchung::adr4c()->slotRecords(kAssetsSlot).data() +
                                          index * afafield::kSize);
}

Dict ClAfa::afaDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return table().dic(index);
}

qint64 ClAfa::newAfa(const AfaStruct &source, const Dict &sourceDic)
{
    const AfaStruct model = source; // the source may lie in the very bytes that grow
    const qint64 index = table().append();
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Anlage ist nicht genug Speicher frei."));
        return -1;
    }
    AfaStruct &a = afa(index);
    const qint32 dicIdx = a.aDicIdx();
    const qint32 disp = a.disp();
    a = model;
    a.setADicIdx(dicIdx);
    a.setDisp(disp);
    a.setMark(false);
    const Dict d = deepCopyDictionary(sourceDic);
    clearSyncData(d);
    data().replace(dicIdx, Value(d));
    setListChanged(true);
    return index;
}

namespace {

// The Link of the first live group of the kind; 0 when there is none.
qint32 firstAfaGroup(bool geld)
{
    const ClProfit &gruppen = *ClProfit::adr4c();
    for (qint64 i = 0, n = gruppen.count(); i < n; ++i)
        if (!gruppen.gruppe(i).deleted() && (gruppen.gruppe(i).geld() == 1) == geld)
            return gruppen.gruppe(i).p_link();
    return 0;
}

int afaSign(qint64 d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

} // namespace

qint64 ClAfa::newAfa(const AfaStruct *source, const Dict &sourceDic, bool makeNew)
{
    const qint64 link = makeNew ? newAfaLink() : 0;
    if (link < 0)
        return -1;
    const AfaStruct model = source ? *source : AfaStruct{};
    const qint64 index = table().append();
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Anlage ist nicht genug Speicher frei."));
        return -1;
    }
    AfaStruct &a = afa(index);
    const qint32 dicIdx = a.aDicIdx();
    a = model;
    a.setADicIdx(dicIdx);
    Dict d = afaDic(index);
    if (sourceDic) {
        d = deepCopyDictionary(sourceDic);
        clearSyncData(d);
        data().replace(dicIdx, Value(d));
    }
    d.remove(QStringLiteral("OpenDialog"));
    setListChanged(true);
    if (!makeNew)
        return index;
    a.setKaufdatum(todayDayNumber());
    a.setEuro(firmIsEuro());
    a.setVongeldkontoLink(qint32(ClKonto::adr4c()->firstKontoOfKind(kKontoKindGeld)));
    a.setMwst(qint16(vatRateOfSlot(2)));
    a.setGeldgruppeLink(firstAfaGroup(true));
    a.setGegengruppeLink(firstAfaGroup(false));
    a.setAngelegt(0);
    a.setDeleted(false);
    a.setMark(false);
    a.setAfaLink(qint32(link));
    setDicLong(d, reckey::kLink, link);
    d.remove(reckey::kDeleted);
    setDicDate(d, QStringLiteral("CreateTime"), nowDate());
    setAfaChanged(index);
    return index;
}

qint64 ClAfa::newAfaLink() const
{
    return nextTableLink(table().highestLinkCount(),
                         QStringLiteral("AfA-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
}

void ClAfa::setAfaChanged(qint64 index)
{
    const Dict d = afaDic(index);
    setListChanged(true);
    setDicBool(d, QStringLiteral("Changed"), true);
    setDicDate(d, QStringLiteral("ChangeTime"), nowDate());
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("AfA %lX geändert", dicLong(d, reckey::kLink));
    markChanged(d, 0);
}

void ClAfa::deleteAfa(qint64 index, bool soft)
{
    if (index < 0 || index >= count())
        return;
    AfaStruct &a = afa(index);
    a.setMark(false);
    const Dict d = afaDic(index);
    if (soft && !a.deleted()) {
        a.setDeleted(true);
        setDicBool(d, reckey::kDeleted, true);
        setAfaChanged(index);
        return;
    }
    if (d)
        clearChanged(d);
    table().removeWhere([index](qint64 i) { return i == index; });
    clearLinkIndex();
    setListChanged(true);
}

qint64 ClAfa::calcAfaRows(qint64 tag, const QString &search)
{
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    qint64 rows = 0;
    for (qint64 i = 0, n = count(); i < n; ++i) {
        const AfaStruct &a = afa(i);
        const Dict d = afaDic(i);
        const bool live = !a.deleted();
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

int ClAfa::sortKey() const { return ClBuchung::adr4c()->slotDesc(kAssetsSlot).sortKey; }

void ClAfa::setSortDescending(bool descending)
{
    ClBuchung::adr4c()->slotDesc(kAssetsSlot).sortDescending = descending;
}

int ClAfa::cmpAfa(const AfaStruct &a, const AfaStruct &b) const
{
    const Dict da = data().at(a.aDicIdx()).toDict();
    const Dict db = data().at(b.aDicIdx()).toDict();
    const auto text = [&](const char *k) {
        return qint64(compareGerman(dicString(da, QString::fromLatin1(k)), dicString(db, QString::fromLatin1(k))));
    };
    // d is a minus b.
    qint64 d = 0;
    switch (sortKey()) {
    case kAfaSortDatum: d = qint64(a.kaufdatum()) - b.kaufdatum(); break;
    case kAfaSortChangeTime:
        d = secondsOfDate(dicDate(da, QStringLiteral("ChangeTime"))) -
            secondsOfDate(dicDate(db, QStringLiteral("ChangeTime")));
        if (d == 0)
            d = int(dicHas(da, QStringLiteral("ChangeSet"))) - int(dicHas(db, QStringLiteral("ChangeSet")));
        if (d == 0)
            d = int(dicHas(da, QStringLiteral("SyncArray"))) - int(dicHas(db, QStringLiteral("SyncArray")));
        break;
    case kAfaSortName: d = text("Name"); break;
    case kAfaSortNettopreis: d = a.nettopreis() - b.nettopreis(); break;
    case kAfaSortMwstbetrag: d = vatOfGross(a.nettopreis(), a.mwst()) - vatOfGross(b.nettopreis(), b.mwst()); break;
    case kAfaSortJahre: d = qint64(a.jahre()) - b.jahre(); break;
    case kAfaSortRemark: d = text("Remark"); break;
    default: break;
    }
    return ClBuchung::adr4c()->slotDesc(kAssetsSlot).sortDescending ? -afaSign(d) : afaSign(d);
}

void ClAfa::sortAfa(int key)
{
    const quint64 started = msTimer();
    ClBuchung::adr4c()->slotDesc(kAssetsSlot).sortKey = qint16(key);
    const qint64 n = count();
    std::vector<AfaStruct> records;
    records.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        records.push_back(afa(i));
    std::stable_sort(records.begin(), records.end(),
                     [this](const AfaStruct &a, const AfaStruct &b) { return cmpAfa(a, b) < 0; });
    for (qint64 i = 0; i < n; ++i)
        afa(i) = records[size_t(i)];
    clearLinkIndex();
    setListChanged(true);
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Sort %ld AfA %ld = %lld ms", n, qint64(key), qint64(msTimer() - started));
}

} // namespace orv
