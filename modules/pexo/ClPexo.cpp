/*
 * Keeps the Pexo bookings: loads, converts, sorts and saves them. A booking has two parts, a
 * fixed-size record in slot 0 and a dictionary in data(), which the record finds through vDicIdx.
 * Sorting therefore moves the records alone and leaves the dictionaries in place. Methods that
 * add, remove or reorder records drop the link index and mark the list as changed, and a
 * successful save takes that mark away again.
 */
#include "modules/pexo/ClPexo.h"
#include "core/text/GermanOrder.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "framework/FirmStores.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// A column's position is its sort code, which pexoSortColumn and pexoSortCodeOf translate in both
// directions. A new column needs the kPexoSort code of the same number and a case in
// comparePexoRecords.
const char *const kPexoSortColumns[kPexoSortCodes] = {
    "Kd-Nr",       "Change",     "Kunde gezahlt", "Lieferant bezahlt", "Kunde",       "Skontobetrag",
    "Skonto",      "Erstellung", "Rech-Datum",    "Valuta-Datum",      "Druck-Datum", "Rech-Nr",
    "DTAUS-Datum", "Lieferant",  "FiBu",          "Bemerkung",         "Ort",         "ZELM",
    "BT-Rech-Nr.", "DZB-Datum",  "Status",        "Rech-Status"};

const QString kConvMarker = QStringLiteral("Conv11_9_5_6");

// Reduces a 64-bit difference to -1, 0 or 1 before it becomes an int. A plain cast could lose the
// sign or the difference itself: 4294967296 would turn into 0, which means equal.
int pexoSign(qint64 d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// A date that is only meaningful with its flag sorts last without it.
qint64 flaggedDay(bool flag, DayNumber day) { return flag ? qint64(day) : 65535; }

} // namespace

QString pexoSortColumn(int code)
{
    return code >= 0 && code < kPexoSortCodes ? QString::fromUtf8(kPexoSortColumns[code]) : QString();
}

int pexoSortCodeOf(const QString &column)
{
    for (int code = 0; code < kPexoSortCodes; ++code)
        if (column == QString::fromUtf8(kPexoSortColumns[code]))
            return code;
    return -1;
}

// The slot is declared with pexofield::kSize bytes per record, the same step rec() uses to find a
// record in the block.
ClPexo::ClPexo()
    : RecordStore(QStringLiteral("Pexo Buchungen"), {QStringLiteral("Pexo Buchungen"),
                                                     recordformat::kTagPexo,
                                                     quint32(kDataVersion),
                                                     {{kSlotPexo, pexofield::kSize, 200, true, SavedCount::Count}},
                                                     {QStringLiteral("PexoArray")},
                                                     QStringLiteral("PexoArray")})
{}

ClPexo *ClPexo::adr4c() { return firmStore<ClPexo>(); }

void ClPexo::afterSetUp()
{
    pexoSelKundNr.clear();
    showErledigte = false;
    debitKind = 0;
}

int ClPexo::loadData()
{
    qint64 version = 0;
    if (loadFile(&version) < 0)
        return -1;
    protocolLog("Pexo-Buchungen Version %@ geladen", versionString(quint32(version), 0));
    // Change marks read from the file are dropped, so the sort by change starts without values
    // from an earlier run.
    for (const Value &v : data().items())
        v.toDict().remove(QStringLiteral("Changed"));
    // Old files kept the manufacturer's invoice number in the fixed record.
    if (!dicBool(root(), kConvMarker)) {
        for (qint64 i = 0, n = count(); i < n; ++i) {
            PexoStruct &r = rec(i);
            // 0 stands for no number, so such a record gets no dictionary entry.
            if (r.herst_rech_nr_old() == 0)
                continue;
            if (const Dict d = pexoDic(i))
                setDicStr(d, QStringLiteral("PexoHerstRechNr"), QString::number(r.herst_rech_nr_old()));
            r.setHerst_rech_nr_old(0);
        }
        // Set even when no record held an old number, so that the loop is passed over for as long
        // as the root keeps the marker.
        setDicBool(root(), kConvMarker, true);
    }
    protocolLog("Pexo-Buchungen entpackt");
    return 0;
}

int ClPexo::save(bool keepOld)
{
    clean(false);
    const auto blocks = saveBlocks(false);
    if (!blocks || saveStoreFile(filepath(), *blocks, baseDic(), keepOld) < 0)
        return -1;
    // Reached only when the file was written: after a failed save the list still counts as
    // changed.
    setListChanged(false);
    return 0;
}

// The const_cast lets const and changing methods share one view. Const callers must only read
// through it.
PexoRecords ClPexo::table() const { return PexoRecords(const_cast<ClPexo &>(*this), 0, data()); }

qint64 ClPexo::count() const { return table().count(); }

// Gives a reference straight into the slot's bytes. Do not hold it across an append or a removal,
// which can move them. The index is the caller's duty, as Q_ASSERT checks it in debug builds only.
PexoStruct &ClPexo::rec(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<PexoStruct *>(slotRecords(0).data() + index * pexofield::kSize);
}

const PexoStruct &ClPexo::rec(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const PexoStruct *>(slotRecords(0).constData() + index * pexofield::kSize);
}

Dict ClPexo::pexoDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return table().dic(index);
}

qint64 ClPexo::newPexoRecord()
{
    const qint64 index = table().append();
    if (index < 0)
        return -1;
    // Fetched after the append, because a reference taken earlier could point into the old block.
    PexoStruct &r = rec(index);
    r.setCreate_date(g.date);
    r.setRech_date(g.date);
    r.setFlag(kPexoEuro, firmIsEuro());
    clearLinkIndex();
    setListChanged(true);
    return index;
}

void ClPexo::removePexoRecord(qint64 index)
{
    if (index < 0 || index >= count())
        return;
    table().removeWhere([index](qint64 i) { return i == index; });
    // The records behind the removed one move up, so positions remembered in the link index no
    // longer fit.
    clearLinkIndex();
    setListChanged(true);
}

// Compares two bookings by the column in desc().sortKey and returns -1, 0 or 1. The arguments may
// be copies outside the slot, as in sortPexoStore, because vDicIdx still leads to the right
// dictionary.
int ClPexo::comparePexoRecords(const PexoStruct &a, const PexoStruct &b) const
{
    const Dict da = data().at(a.vDicIdx()).toDict();
    const Dict db = data().at(b.vDicIdx()).toDict();
    const auto text = [&](const char *k) {
        const QString key = QString::fromLatin1(k);
        return qint64(compareGerman(dicString(da, key), dicString(db, key)));
    };
    const auto number = [&](const char *k) {
        const QString key = QString::fromLatin1(k);
        return dicLong(da, key) - dicLong(db, key);
    };
    qint64 d = 0;
    switch (desc().sortKey) {
    case kPexoSortKdNr: d = text("PexoKundNr"); break;
    case kPexoSortChange: d = number("Changed"); break;
    case kPexoSortKundeGezahlt: d = int(a.kunde_bezahlt()) - int(b.kunde_bezahlt()); break;
    case kPexoSortLieferantBezahlt: {
        // The latest payment first where every other column puts the smallest.
        const QString key = QStringLiteral("PexoLiefBezahltDate");
        // A booking without the date counts as 0. With the operands swapped, dates 200 for a and
        // 100 for b give -100, so a comes first, and ascending order puts bookings without a date
        // at the end.
        const auto seconds = [&key](const Dict &dic) {
            return dicHas(dic, key) ? secondsOfDate(dicDate(dic, key)) : 0;
        };
        d = seconds(db) - seconds(da);
        break;
    }
    case kPexoSortKunde: d = text("PexoName"); break;
    case kPexoSortSkontobetrag: d = a.brutto() - b.brutto(); break;
    case kPexoSortSkonto: d = qint64(a.skonto()) - b.skonto(); break;
    // Widening before the subtraction keeps a smaller minus a larger value negative, 5 - 7 = -2,
    // whatever the width or sign of the field's type.
    case kPexoSortErstellung: d = qint64(a.create_date()) - b.create_date(); break;
    case kPexoSortRechDatum: d = qint64(a.rech_date()) - b.rech_date(); break;
    case kPexoSortValutaDatum:
        d = flaggedDay(a.valuta(), a.valuta_date()) - flaggedDay(b.valuta(), b.valuta_date());
        break;
    case kPexoSortDruckDatum: d = flaggedDay(a.druck(), a.druck_date()) - flaggedDay(b.druck(), b.druck_date()); break;
    case kPexoSortRechNr: d = qint64(a.rech_nr()) - b.rech_nr(); break;
    case kPexoSortDtausDatum: d = flaggedDay(a.dtaus(), a.dtaus_date()) - flaggedDay(b.dtaus(), b.dtaus_date()); break;
    case kPexoSortLieferant: d = text("PexoLiefNr"); break;
    case kPexoSortFiBu: d = int(a.gebucht()) - int(b.gebucht()); break;
    case kPexoSortBemerkung: d = text("PexoBemerk"); break;
    case kPexoSortOrt: d = text("PexoOrt"); break;
    case kPexoSortZelm: d = text("PexoZelm"); break;
    case kPexoSortBtRechNr: d = text("PexoHerstRechNr"); break;
    case kPexoSortDzbDatum: d = number("PexoDZBDate"); break;
    case kPexoSortStatus: d = number("PexoZahlStatus"); break;
    case kPexoSortRechStatus: d = text("PexoRechStatus"); break;
    // An unknown sort key leaves d at 0, so the bookings compare as equal and the stable sort
    // keeps their order.
    default: break;
    }
    // Descending order flips the sign and not the sorted list, so equal bookings keep their former
    // order in both directions.
    return ascending() ? pexoSign(d) : -pexoSign(d);
}

void ClPexo::sortPexoStore(int code)
{
    // Must be set before sorting, because comparePexoRecords reads the column from here and not
    // from a parameter.
    desc().sortKey = qint16(code);
    const qint64 n = count();
    std::vector<PexoStruct> records;
    records.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        records.push_back(rec(i));
    // Sorts copies and writes them back over the same slots. Being stable, it keeps the order of
    // an earlier sort among bookings equal in the new column.
    std::stable_sort(records.begin(), records.end(),
                     [this](const PexoStruct &a, const PexoStruct &b) { return comparePexoRecords(a, b) < 0; });
    for (qint64 i = 0; i < n; ++i)
        rec(i) = records[size_t(i)];
    clearLinkIndex();
    setListChanged(true);
}

// Gives 0 for an empty store, since the search starts there.
qint32 ClPexo::highestMailNr() const
{
    qint32 highest = 0;
    for (qint64 i = 0, n = count(); i < n; ++i)
        highest = qMax(highest, rec(i).mail_nr());
    return highest;
}

// The discount is taken off 10000 as the whole: a skonto of 200 multiplies the gross amount by
// 9800, a skonto of 0 by the full 10000.
Amount pexoSkontoBetrag(const PexoStruct &r) { return amountTimesQuantity(r.brutto(), 10000 - r.skonto()); }

// Takes the discount in the booking's own currency first and then converts the result to the
// firm's.
Amount pexoDiscounted(const PexoStruct &r) { return convertCurrency(pexoSkontoBetrag(r), r.euro(), firmIsEuro()); }

void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus)
{
    ClPexo &p = *ClPexo::adr4c();
    // Walks the dictionaries and not the records, as the customer number and both values to be set
    // are kept there. It does not stop at the first match, so each booking of the customer is
    // updated.
    for (const Value &v : p.data().items()) {
        const Dict e = v.toDict();
        if (dicString(e, QStringLiteral("PexoKundNr")) != kundNr)
            continue;
        setDicStr(e, QStringLiteral("PexoZelm"), verbandNr);
        setDicLong(e, QStringLiteral("PexoZahlStatus"), rechStatus);
    }
    p.setListChanged(true);
    // The callback is optional; without one set, the values change and nothing is redrawn.
    if (p.redrawList)
        p.redrawList();
}

} // namespace orv
