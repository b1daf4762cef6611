// Sorting the bookings and rules in place: the comparator of both tables,
// the whole-table sort (each record's value read once, then the records
// moved as 96-byte blocks), one record moved to its place, and the
// deferred sort of the main timer. The display column (`disp`) stays with
// its rows.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/GermanOrder.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

namespace orv {

namespace {

// What one record sorts by: up to three numbers compared in turn, or a
// case-folded text.
struct SortValue {
    // Places a key does not use stay 0 and so compare equal.
    qint64 n[3] = {0, 0, 0};
    QString text;
};

// Text decides first and the numbers only break a tie. For a number key both texts are empty and
// the text comparison is skipped.
int compareValues(const SortValue &a, const SortValue &b)
{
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

// Whole milliseconds: 1.2345 seconds become 1234, so finer differences do not count. A missing
// date gives 0.
qint64 dateMs(const Dict &d, const QString &key) { return dicHas(d, key) ? qint64(dicDate(d, key).secs * 1000.0) : 0; }

// A key whose case reads the dictionary must also be listed in needsDic, otherwise the callers
// pass an empty one.
SortValue sortValueOf(const ClBuchung &store, const BuchStruct &b, const Dict &d, int key,
                      const std::optional<KontoIndex> &konten)
{
    SortValue v;
    qint64 *n = v.n;
    const auto kontoIdx = [&konten](qint32 link) {
        // Accounts sort by their position in the account list, not by link number. The whole-table
        // sort passes an index for this; cmpBuchung passes none and searches each time.
        return konten ? konten->of(link) : ClKonto::adr4c()->findKontoIdx(link);
    };
    switch (key) {
    case kBuchSortDatum: n[0] = b.date(); break;
    case kBuchSortChangeTime:
        n[0] = dateMs(d, QStringLiteral("ChangeTime"));
        // At equal change times, records without "ChangeSet" come first, then those without
        // "SyncArray", as presence counts 1 and absence 0.
        n[1] = dicHas(d, QStringLiteral("ChangeSet"));
        n[2] = dicHas(d, QStringLiteral("SyncArray"));
        break;
    case kBuchSortLink: n[0] = b.b_link(); break;
    case kBuchSortName: v.text = dicString(d, QStringLiteral("Name")).toCaseFolded(); break;
    case kBuchSortBrutto: n[0] = store.buchBruttoDisp(b); break;
    case kBuchSortVon: n[0] = kontoIdx(b.geldLinkNew()); break;
    case kBuchSortHaushalt: n[0] = b.haushalt(); break;
    case kBuchSortNach: n[0] = kontoIdx(b.gegenLinkNew()); break;
    case kBuchSortMwst: n[0] = b.umst(); break;
    case kBuchSortNr: n[0] = b.buch_nr(); break;
    case kBuchSortInterval: n[0] = b.interval(); break;
    case kBuchSortSaldo: n[0] = b.saldo(); break;
    case kBuchSortRemindTime: n[0] = dateMs(d, QStringLiteral("RemindTime")); break;
    case kBuchSortLastBooked: n[0] = dicLong(d, QStringLiteral("RegelLastBuchDate")); break;
    case kBuchSortCreateTime: n[0] = dateMs(d, QStringLiteral("CreateTime")); break;
    case kBuchSortRemark: v.text = dicString(d, QStringLiteral("Remark")).toCaseFolded(); break;
    // Scaled to whole numbers so that seven decimals count: 1.25 becomes 12500000. The rate below
    // keeps four.
    case kBuchSortAnteile: n[0] = qint64(dicDouble(d, QStringLiteral("Anteile")) * 10000000.0); break;
    case kBuchSortKurs: n[0] = qint64(dicDouble(d, QStringLiteral("Kurs")) * 10000.0); break;
    // An unknown key leaves all values equal, so day and number alone give the order.
    default: break;
    }
    return v;
}

bool needsDic(int key)
{
    switch (key) {
    case kBuchSortChangeTime:
    case kBuchSortName:
    case kBuchSortRemindTime:
    case kBuchSortLastBooked:
    case kBuchSortCreateTime:
    case kBuchSortRemark:
    case kBuchSortAnteile:
    case kBuchSortKurs: return true;
    default: return false;
    }
}

// Ascending order of the key, then day, then number; 0 when all agree.
int compareBookings(const SortValue &va, const BuchStruct &a, const SortValue &vb, const BuchStruct &b)
{
    if (const int c = compareValues(va, vb))
        return c;
    if (a.date() != b.date())
        return a.date() < b.date() ? -1 : 1;
    if (a.buch_nr() != b.buch_nr())
        return a.buch_nr() < b.buch_nr() ? -1 : 1;
    return 0;
}

int slotOf(BuchTable t) { return t == BuchTable::Regeln ? kRulesSlot : kBookingsSlot; }

// What a record sorts by when the key is a number: the key, day and number
// beside the record's index, so that sorting a million of them never looks
// at the scattered records again.
struct NumberSortKey {
    // Always three numbers, even for keys that use one, so that one comparison serves them all.
    qint64 n[3];
    DayNumber date;
    qint32 nr;
    qint32 index;
};

// As compareBookings for the same records.
int compareNumberKeys(const NumberSortKey &a, const NumberSortKey &b)
{
    // Key, day and number must be compared in the same sequence as in compareBookings, or a single
    // record moved by resortBuchung would land elsewhere than in a full sort.
    for (int i = 0; i < 3; ++i)
        if (a.n[i] != b.n[i])
            return a.n[i] < b.n[i] ? -1 : 1;
    if (a.date != b.date)
        return a.date < b.date ? -1 : 1;
    if (a.nr != b.nr)
        return a.nr < b.nr ? -1 : 1;
    return 0;
}

bool isTextKey(int key) { return key == kBuchSortName || key == kBuchSortRemark; }

// Puts the records [first, last] in the order `order` (record indexes of
// that range), keeping the display column where it is.
void permute(QByteArray &bytes, qint64 first, const std::vector<qint32> &order)
{
    const qint64 n = qint64(order.size());
    // The records are first gathered in a buffer, because writing in place would overwrite some
    // that are still to be read. The loop fills every byte, so no initial value is needed.
    QByteArray moved(n * buchfield::kSize, Qt::Uninitialized);
    const char *src = bytes.constData();
    for (qint64 k = 0; k < n; ++k)
        std::memcpy(moved.data() + k * buchfield::kSize, src + qint64(order[size_t(k)]) * buchfield::kSize,
                    buchfield::kSize);
    char *dst = bytes.data() + first * buchfield::kSize;
    // Copying starts at kBit, so the bytes before it keep what the row had. With the order {2, 0,
    // 1}, row 0 receives the rest of record 2.
    for (qint64 k = 0; k < n; ++k)
        std::memcpy(dst + k * buchfield::kSize + buchfield::kBit, moved.constData() + k * buchfield::kSize + buchfield::kBit,
                    buchfield::kSize - buchfield::kBit);
}

} // namespace

// Compares by the key and direction stored for sortTable_, so the caller must set that table first
// and pass records belonging to it.
int ClBuchung::cmpBuchung(const BuchStruct &a, const BuchStruct &b) const
{
    if (&a == &b)
        return 0;
    const StoreDesc &w = slotDesc(slotOf(sortTable_));
    // Only the low seven bits name the key.
    const int key = w.sortKey & 0x7F;
    const Array dics = sortTable_ == BuchTable::Regeln ? ClRegel::adr4c()->data() : data();
    const bool withDic = needsDic(key);
    const Dict da = withDic ? dics.at(a.dicIdx()).toDict() : Dict();
    const Dict db = withDic ? dics.at(b.dicIdx()).toDict() : Dict();
    const int c = compareBookings(sortValueOf(*this, a, da, key, std::nullopt), a,
                                  sortValueOf(*this, b, db, key, std::nullopt), b);
    // The answer is -1 whichever record comes first, and in both directions. That suits the
    // neighbour tests in resortBuchung, but it is no strict order for std::stable_sort, which
    // therefore gets its own comparisons.
    if (c == 0)
        return -1; // two records never compare equal
    return w.sortDescending ? -c : c;
}

// Only stores the direction; the records move at the next sort.
void ClBuchung::setSortDescending(BuchTable t, bool descending) { slotDesc(slotOf(t)).sortDescending = descending; }

void ClBuchung::sortBuchungen(BuchTable t, int key)
{
    QElapsedTimer clock;
    clock.start();
    sortTable_ = t;
    StoreDesc &w = slotDesc(slotOf(t));
    // Stored unmasked, because cmpBuchung and the timer read it again later.
    w.sortKey = qint16(key);
    const int k = key & 0x7F;
    const bool descending = w.sortDescending;
    const qint64 n = count(t);
    const Array dics = t == BuchTable::Regeln ? ClRegel::adr4c()->data() : data();
    std::optional<KontoIndex> konten;
    // Only these two keys look up accounts, so the index is built just for them.
    if (k == kBuchSortVon || k == kBuchSortNach)
        konten.emplace(*ClKonto::adr4c());
    const bool withDic = needsDic(k);
    const auto valueOf = [&](const BuchStruct &b) {
        return sortValueOf(*this, b, withDic ? dics.at(b.dicIdx()).toDict() : Dict(), k, konten);
    };
    std::vector<qint32> order(static_cast<size_t>(n));
    if (isTextKey(k)) {
        std::vector<SortValue> values(static_cast<size_t>(n));
        for (qint64 i = 0; i < n; ++i)
            values[size_t(i)] = valueOf(buch(i, t));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qint32 x, qint32 y) {
            const int c = compareBookings(values[size_t(x)], buch(x, t), values[size_t(y)], buch(y, t));
            // Descending turns round day and number as well. Records that agree in everything keep
            // their present order either way, as the sort is stable.
            return descending ? c > 0 : c < 0;
        });
    } else {
        std::vector<NumberSortKey> keys(static_cast<size_t>(n));
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = buch(i, t);
            const SortValue v = valueOf(b);
            keys[size_t(i)] = {{v.n[0], v.n[1], v.n[2]}, b.date(), b.buch_nr(), qint32(i)};
        }
        std::stable_sort(keys.begin(), keys.end(), [descending](const NumberSortKey &x, const NumberSortKey &y) {
            const int c = compareNumberKeys(x, y);
            return descending ? c > 0 : c < 0;
        });
        for (qint64 i = 0; i < n; ++i)
            order[size_t(i)] = keys[size_t(i)].index;
    }
    permute(slotRecords(slotOf(t)), 0, order);
    // Records have new positions now, so whatever was kept by position has to go.
    clearLinkIndex();
    ++layoutVersion;

    // Running balances hold only in date order.
    if (t == BuchTable::Buchungen && (k != kBuchSortDatum || descending))
        balanceValid = false;
    // After a sort by name, for example, the balances are marked invalid, and the next ascending
    // sort by date calculates them again.
    if (t == BuchTable::Buchungen && !balanceValid && k == kBuchSortDatum && !descending)
        ClKonto::adr4c()->calcKontoSalden(DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay)));
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Sort %ld Buchungen %ld = %lld ms", n, qint64(key), clock.elapsed());
    if (t == BuchTable::Regeln) {
        ClRegel::adr4c()->setListChanged(true);
        ClRegel::adr4c()->calcDisp(1);
    } else {
        setListChanged(true);
        calcDisp(1);
    }
}

// Moves one changed record to its place and returns its new index; an index out of range comes
// back unchanged. The other records must already be in order, since the search stops at the first
// neighbour that fits.
qint64 ClBuchung::resortBuchung(BuchTable t, qint64 index)
{
    if (index < 0 || index >= count(t))
        return index;
    sortTable_ = t;
    const BuchStruct moving = buch(index, t);
    lastBuchung = moving;
    const qint64 n = count(t);
    qint64 to = index;
    // Full ties give -1, so the record moves in front of those equal to it.
    if (index > 0 && cmpBuchung(moving, buch(index - 1, t)) <= 0) {
        to = index - 1;
        while (to > 0 && cmpBuchung(moving, buch(to - 1, t)) <= 0)
            --to;
    } else if (index + 1 < n && cmpBuchung(moving, buch(index + 1, t)) > 0) {
        to = index + 1;
        while (to + 1 < n && cmpBuchung(moving, buch(to + 1, t)) > 0)
            ++to;
    }
    if (to == index)
        return index;
    const qint64 first = qMin(to, index), last = qMax(to, index);
    std::vector<qint32> order;
    order.reserve(size_t(last - first + 1));
    for (qint64 i = first; i <= last; ++i)
        if (i != index)
            order.push_back(qint32(i));
    // With the values 10, 40, 20, 30, 50 and index 1, the search ends at 3. The others give {2,
    // 3}, index 1 is inserted at place 3 - 1 = 2, and {2, 3, 1} puts 40 behind 30.
    order.insert(order.begin() + (to - first), qint32(index));
    permute(slotRecords(slotOf(t)), first, order);
    clearLinkIndex();
    ++layoutVersion;
    return to;
}

void ClBuchung::buchungSortTimer()
{
    // An open editor halts the countdown, so the rows do not move during editing; it goes on from
    // the same value afterwards.
    if (sortCountdown <= 0 || editorOpen)
        return;
    const qint64 before = sortCountdown;
    sortCountdown = qMax<qint64>(0, sortCountdown - 250);
    // Each call takes off 250 and the one that reaches 0 sorts: from 600 it goes to 350, 100 and
    // 0, so the third call sorts.
    if (before <= 250)
        sortBuchungen(BuchTable::Buchungen, slotDesc(kBookingsSlot).sortKey);
}

} // namespace orv
