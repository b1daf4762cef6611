// Sorting the document records in place by one of the list's keys. Each
// record's value is read once (from the record, or for some keys from its
// dictionary), then the records move as 256-byte blocks; the display
// table (`disp`) stays with its rows.

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/recordfile/StoreDesc.h"
#include "core/text/GermanOrder.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "framework/GroupFunctions.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <vector>

namespace orv {

namespace {

// What one record sorts by: up to three numbers compared in turn, or a
// case-folded text.
struct SortValue {
    // Unused places stay 0 and so compare equal, which lets a key fill only as many as it needs.
    qint64 n[3] = {0, 0, 0};
    QString text;
};

int sign(qint64 d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int compareValues(const SortValue &a, const SortValue &b)
{
    // Numeric keys leave both texts empty and skip the language comparison. Text keys leave the
    // numbers at 0, so equal texts end in a tie.
    if (!a.text.isEmpty() || !b.text.isEmpty()) {
        const int c = compareGerman(a.text, b.text);
        if (c != 0)
            return c;
    }
    for (int i = 0; i < 3; ++i)
        if (a.n[i] != b.n[i])
            return a.n[i] < b.n[i] ? -1 : 1;
    return 0;
}

qint64 dateMs(const Dict &d, const char *key)
{
    const QString k = QString::fromLatin1(key);
    // Milliseconds make the date an exact integer to compare. A missing date counts as 0 and
    // therefore comes before later dates in ascending order.
    return dicHas(d, k) ? qint64(dicDate(d, k).secs * 1000.0) : 0;
}

QString folded(const Dict &d, const char *key) { return dicString(d, QString::fromLatin1(key)).toCaseFolded(); }

} // namespace

namespace {
const QHash<QString, int> &columnKeys()
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("Datum"), kSortDatum},
        {QStringLiteral("ChangeTime"), kSortChangeTime},
        {reckey::kLink, kSortLink},
        {QStringLiteral("Debug"), kSortDebug},
        {QStringLiteral("Erledigt"), kSortErledigt},
        {QStringLiteral("Status"), kSortStatus},
        {QStringLiteral("Faktur-Nr"), kSortFakturNr},
        {QStringLiteral("Rech-Nr"), kSortRechNr},
        {QStringLiteral("Brutto"), kSortNetto},
        {QStringLiteral("Netto"), kSortNetto},
        {QStringLiteral("Gewinn"), kSortGewinn},
        {QStringLiteral("Zahlart"), kSortZahlart},
        {QStringLiteral("K-Nr"), kSortKundenNr},
        {QStringLiteral("Name"), kSortName},
        {faktkey::kRemark, kSortRemark},
        {QStringLiteral("Begin"), kSortBegin},
        {QStringLiteral("Ende"), kSortEnde},
        {QStringLiteral("Faellig"), kSortFaellig},
        {QStringLiteral("Projekt"), kSortProjekt},
        {QStringLiteral("RemindTime"), kSortRemindTime},
        {QStringLiteral("Offen"), kSortOffen},
        {QStringLiteral("DataSize"), kSortDataSize},
        {QStringLiteral("CreateTime"), kSortCreateTime},
        {QStringLiteral("Mitarbeiter"), kSortMitarbeiter},
        {QStringLiteral("Mwst"), kSortMwst},
        {faktkey::kRabProz, kSortRabProz},
    };
    return keys;
}

// Reads everything the key needs from the record and its dictionary. The caller passes the
// per-year preference, so a sort looks it up once instead of per record. A key without a case
// leaves all values at 0, and the order then falls to the document numbers and Links.
SortValue sortValueOf(const ClFaktur &store, const FaktStruct &r, int key, bool perYear)
{
    const Dict d = store.data().at(r.fDicIdx()).toDict();
    SortValue v;
    qint64 *n = v.n;
    switch (key) {
    case kSortDatum: {
        const DayNumber day = isValidFormArt(r.fStatus()) ? r.dateOld(r.fStatus()) : 0;
        // A document without a date for its current status is placed with the open-ended ones
        // instead of at day 0.
        n[0] = day == 0 ? kOpenEndDay : day;
        break;
    }
    case kSortChangeTime:
        n[0] = dateMs(d, "ChangeTime");
        // Among documents changed at the same moment, ascending order puts those without a
        // ChangeSet first, then those without a SyncArray.
        n[1] = dicHas(d, QStringLiteral("ChangeSet"));
        n[2] = dicHas(d, QStringLiteral("SyncArray"));
        break;
    case kSortLink: n[0] = r.f_link(); break;
    case kSortDebug: v.text = folded(d, "Debug"); break;
    case kSortErledigt: n[0] = r.flag(kErledigt); break;
    case kSortStatus:
        n[0] = r.fStatus();
        // Negated so that within one status the larger value comes first when ascending.
        n[1] = -dicLong(d, faktkey::kGericht);
        break;
    case kSortFakturNr:
        // The year goes before the number while numbers restart yearly: 90/25 sorts before 3/26.
        // Otherwise the constant 0 leaves the number alone to decide.
        n[0] = perYear ? ClFaktur::faktNumberYear(r, d) : 0;
        n[1] = r.fFakt_nr();
        break;
    case kSortRechNr:
        n[0] = perYear ? ClFaktur::yearOfDay(r.dateOld(kRechnung)) : 0;
        n[1] = r.fRech_nr();
        break;
    case kSortNetto: n[0] = r.fSum_netto(); break;
    case kSortGewinn: n[0] = FakturDicView(d).gewinn(); break;
    case kSortZahlart: n[0] = r.fZahlartLink(); break;
    case kSortKundenNr: v.text = folded(d, "FaktKundenNr"); break;
    case kSortName: v.text = folded(d, "Name"); break;
    case kSortRemark: v.text = folded(d, "Remark"); break;
    case kSortBegin: n[0] = dateMs(d, "FaktBeginDate"); break;
    case kSortEnde: n[0] = dateMs(d, "FaktEndeDate"); break;
    case kSortFaellig: {
        const std::optional<Date> due = store.fakturDueDate(d, r, false);
        // No due date counts as day 0, unlike the document date above.
        n[0] = due ? dayNumberOfDate(*due) : 0;
        break;
    }
    case kSortProjekt: {
        // Computed once per document and kept in its dictionary.
        const QString cache = QStringLiteral("GroupSortWords");
        // The dictionary is a handle to the stored one, so the value written here is found by the
        // next sort. Whatever changes the document's groups must drop this entry, or the old
        // position is kept.
        if (!dicHas(d, cache))
            setDicLong(d, cache,
                       calcGroupSortWords(faktcontacts::personGroupArray(),
                                          dicObject(d, QStringLiteral("GroupIdxSet")).toIndexSet()));
        n[0] = dicLongLong(d, cache);
        break;
    }
    case kSortRemindTime: n[0] = dateMs(d, "RemindTime"); break;
    case kSortOffen: {
        const qint64 open = ClFaktur::amountDue(r, d);
        // Purchases count negative, so an open 500 there becomes -500 and sorts apart from an open
        // 500 on the sales side.
        n[0] = isPurchaseSide(r.fStatus()) ? -open : open;
        break;
    }
    case kSortDataSize: n[0] = dicLongLong(d, faktkey::kDataSize); break;
    case kSortCreateTime: n[0] = dateMs(d, "CreateTime"); break;
    case kSortMitarbeiter: n[0] = FakturDicView(d).mitarbeiter(); break;
    case kSortNumberOnly: n[0] = r.fFakt_nr(); break;
    // The tax is the difference of the two totals: 11900 gross and 10000 net give 1900.
    case kSortMwst: n[0] = r.fSum_brutto() - r.fSum_netto(); break;
    // A stored percentage counts only while the discount flag is set.
    case kSortRabProz: n[0] = r.flag(kRabatt) ? qint64(FakturDicView(d).rabProz()) : 0; break;
    default: break;
    }
    return v;
}

// The order of two records given their values: the key in the chosen
// direction, then the document numbers the same way, then the Links
// (oldest first) so that no two documents compare equal.
int orderOf(const SortValue &va, const FaktStruct &a, const SortValue &vb, const FaktStruct &b, bool ascending)
{
    int c = compareValues(va, vb);
    if (c == 0)
        c = sign(qint64(a.fFakt_nr()) - b.fFakt_nr());
    // The direction turns the key and the document number together, but not the Links. Sorted
    // descending, numbers 7 and 9 with equal keys come as 9, 7, while two drafts with Links 3 and
    // 8 stay 3, 8 either way.
    if (c != 0)
        return ascending ? c : -c;
    return sign(qint64(a.f_link()) - b.f_link());
}
} // namespace

// Gives -1 for a column that has no sort key; sortByColumn relies on this.
int ClFaktur::sortKeyForColumn(const QString &column) { return columnKeys().value(column, -1); }

// Uses the same rule as sortFaktur with the current key and direction, but reads both records'
// values anew on each call, which is why the full sort prepares its values beforehand.
int ClFaktur::compareFaktur(const FaktStruct &a, const FaktStruct &b) const
{
    if (&a == &b)
        return 0;
    const bool perYear = prefBool(QStringLiteral("FaktNr1NewYear"), true);
    return orderOf(sortValueOf(*this, a, sortKey_, perYear), a, sortValueOf(*this, b, sortKey_, perYear), b,
                   ascending_);
}

void ClFaktur::sortFaktur(int key)
{
    const quint64 t0 = msTimer();
    // An unknown key falls back to sorting by date, and that fallback is what is remembered.
    if (key < 0 || key >= kSortKeyCount)
        key = kSortDatum;
    sortKey_ = key;
    // The store table holds its own copy of key and direction, so both are written together with
    // the members.
    StoreDesc &w = storeTable()[kSlotFaktur];
    w.sortKey = qint16(key);
    w.sortDescending = !ascending_;
    const qint64 n = count();
    const bool perYear = prefBool(QStringLiteral("FaktNr1NewYear"), true);
    struct Entry {
        SortValue v;
        qint64 index;
    };
    // Only these entries move during the sort. The records stay in place until it is done, so the
    // comparison can still reach them by their original index.
    std::vector<Entry> entries;
    entries.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        entries.push_back({sortValueOf(*this, fakt(i), key, perYear), i});
    const bool asc = ascending_;
    std::stable_sort(entries.begin(), entries.end(), [this, asc](const Entry &a, const Entry &b) {
        return orderOf(a.v, fakt(a.index), b.v, fakt(b.index), asc) < 0;
    });
    // The new order is assembled in a second buffer, because copying within the block would
    // overwrite records that are still to be moved.
    QByteArray sorted(n * faktfield::kSize, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i) {
        char *to = sorted.data() + i * faktfield::kSize;
        std::memcpy(to, fakt(entries[size_t(i)].index).bytes(), faktfield::kSize);
        // The display table belongs to the rows, not to the records.
        reinterpret_cast<FaktStruct *>(to)->setDisp(fakt(i).disp());
    }
    // One copy over the whole block requires the records to lie contiguously from slot 0; with no
    // records there is no slot to ask for.
    if (n > 0)
        std::memcpy(slotRecords(0).data(), sorted.constData(), size_t(sorted.size()));
    // From here on, record indexes taken before the sort may name other documents. The listener
    // and the open dialogs are therefore informed after the records have reached their final
    // places.
    setListChanged(true);
    if (onResorted)
        onResorted();
    repointFakturDialogs();
    if (g.protocol)
        protocolLog("Sort %ld Faktur %ld = %lld ms", n, qint64(key), qint64(msTimer() - t0));
}

void ClFaktur::sortByColumn(const QString &column, bool ascending)
{
    const Dict root = baseDic();
    setDicStr(root, QStringLiteral("SortKey"), column);
    setDicBool(root, QStringLiteral("SortReverse"), ascending);
    ascending_ = ascending;
    storeTable()[kSlotFaktur].sortDescending = !ascending;
    setListChanged(true);
    // For a column without a key the choice is still stored and the list marked changed, but the
    // records keep their order.
    const int key = sortKeyForColumn(column);
    if (key >= 0)
        sortFaktur(key);
}

void ClFaktur::fakturSortTimer()
{
    // Below 1 no sort is pending. While a dialog is open the countdown stands still and resumes
    // afterwards.
    if (sortDelay < 1 || dialogIsOpen)
        return;
    const qint64 before = sortDelay;
    sortDelay -= 250;
    // Each call takes off 250. A delay of 600 goes to 350, then 100, and the third call sorts.
    if (before <= 250) {
        sortDelay = 0;
        sortFaktur(sortKey_);
    }
}

} // namespace orv
