#pragma once
// The base of the stores whose records are fixed-size bytes in a slot of
// "Buchungen" beside their dictionaries in the store's own array: the
// accounts, the account groups and the fixed assets. It holds what they
// all do alike: the records and dictionaries by index, new records as
// copies and their Links (this station in the top byte), the change mark
// that tells the other stations, soft and hard deletes, moves in the
// user's order, the lookups by Link and number, the sort by the list's
// key and the purge of deleted records at loading.
//
// A kind is a struct that names its record type, its slot, its record's
// dictionary-index, Link and number fields and the texts of its messages
// (FixedKindDefaults gives the rest); its store derives from
// FixedTableStore<Kind> and adds only what is its own. Qt Core only.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/FixedTable.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "framework/RecordStore.h"

#include <QList>
#include <algorithm>
#include <vector>

namespace orv {

// What a kind says unless it says otherwise.
struct FixedKindDefaults {
    // The sort key of the user's order, which always sorts ascending; -1
    // for a kind without one.
    static constexpr int kPositionSortKey = -1;
    // Whether the record was soft-deleted before (a second delete removes
    // it for good): the dictionary's "Deleted".
    template <class R> static bool wasDeleted(const R &, const Dict &d) { return dicBool(d, reckey::kDeleted); }
};

// Kept apart from the template so that it has one copy.
namespace fixedstore {
// Whether a deleted record may go at loading: always outside a network,
// else once no station has to learn of it any more.
bool purgeable(const Dict &d);
// The change marks of two records compared: below 0 when a's change time
// is earlier, then when only b waits to be sent, then when only b waits
// for an answer.
qint64 compareChangeMarks(const Dict &a, const Dict &b);
// The texts and protocol lines of a kind, by its name in them.
QString linksUsedUpText(const char *counterName);
QString noMemoryText(const char *newName);
void logChanged(const char *format, qint64 link);
void logSorted(const char *format, qint64 count, int key, quint64 started);
void tellMissingNumber(const char *format, qint32 number);
} // namespace fixedstore

template <class K> class FixedTableStore : public RecordStore {
public:
    using Kind = K;
    using Record = typename Kind::Record;
    using Records = FixedTable<Record, Kind::kGetDic, Kind::kSetDic, Kind::kGetLink>;

    using RecordStore::RecordStore;

    Records table() const { return Records(*ClBuchung::adr4c(), Kind::kSlot, data()); }
    qint64 count() const { return table().count(); }
    Record &rec(qint64 index)
    {
        Q_ASSERT(index >= 0 && index < count());
        return *reinterpret_cast<Record *>(ClBuchung::adr4c()->slotRecords(Kind::kSlot).data() + index * Record::kSize);
    }
    const Record &rec(qint64 index) const
    {
        Q_ASSERT(index >= 0 && index < count());
        return *reinterpret_cast<const Record *>(ClBuchung::adr4c()->slotRecords(Kind::kSlot).constData() +
                                                 index * Record::kSize);
    }
    // The record's dictionary; null outside the table.
    Dict recDic(qint64 index) const
    {
        if (index < 0 || index >= count())
            return {};
        return table().dic(index);
    }
    // The records not deleted.
    qint64 liveCount() const
    {
        qint64 live = 0;
        for (qint64 i = 0, n = count(); i < n; ++i)
            live += rec(i).deleted() ? 0 : 1;
        return live;
    }

    // The next Link of the kind; -1 (after the box) when none is left.
    qint64 newLink() const
    {
        return nextTableLink(table().highestLinkCount(), fixedstore::linksUsedUpText(Kind::kCounterName));
    }
    // A record behind the others: a copy of source (its dictionary index
    // its own) or a zero record, with a copy of sourceDic without sync
    // data when given, else an empty dictionary. Its index, or -1 after
    // the box when there was no memory.
    qint64 appendRecord(const Record *source, const Dict &sourceDic)
    {
        const Record model = source ? *source : Record{}; // the source may lie in the very bytes that grow
        const qint64 index = table().append();
        if (index < 0) {
            errorBox(fixedstore::noMemoryText(Kind::kNewName));
            return -1;
        }
        Record &r = rec(index);
        const qint32 dicIdx = (r.*Kind::kGetDic)();
        r = model;
        (r.*Kind::kSetDic)(dicIdx);
        if (sourceDic) {
            const Dict d = deepCopyDictionary(sourceDic);
            clearSyncData(d);
            data().replace(dicIdx, Value(d));
        }
        return index;
    }
    // The Link in the record and its dictionary.
    void setRecordLink(qint64 index, qint64 link)
    {
        (rec(index).*Kind::kSetLink)(qint32(link));
        setDicLong(recDic(index), reckey::kLink, link);
    }
    // Changed by the user: "Changed", the list to be saved, the change
    // time and the marks that send it to the other stations.
    void setRecordChanged(qint64 index)
    {
        const Dict d = recDic(index);
        setDicBool(d, QStringLiteral("Changed"), true);
        setListChanged(true);
        fixedstore::logChanged(Kind::kChangedLog, dicLong(d, reckey::kLink));
        orv::markChanged(d, 0);
    }
    // Soft: marks the record deleted (and changed, so that the other
    // stations learn of it). Hard, or one deleted before: removes it and
    // its dictionary for good.
    void deleteRecord(qint64 index, bool soft)
    {
        if (index < 0 || index >= count())
            return;
        Record &r = rec(index);
        r.setMark(false);
        const Dict d = recDic(index);
        if (soft && !Kind::wasDeleted(r, d)) {
            r.setDeleted(true);
            setDicBool(d, reckey::kDeleted, true);
            setRecordChanged(index);
            return;
        }
        if (d)
            orv::clearChanged(d);
        table().removeWhere([index](qint64 i) { return i == index; });
        clearLinkIndex();
        setListChanged(true);
    }
    // Moves the record to the index and renumbers the user's order.
    void moveRecord(qint64 from, qint64 to)
    {
        const qint64 n = count();
        if (from < 0 || from >= n || to < 0 || to >= n)
            return;
        table().move(from, to);
        renumberPositions();
    }
    // Moves the records of the Links (in their order) before the record at
    // the index (the count or beyond: to the end) and renumbers the user's
    // order. A Link no record has is passed over.
    void moveLinksBefore(const QList<qint32> &links, qint64 target)
    {
        const qint64 n = count();
        if (n == 0 || links.isEmpty())
            return;
        std::vector<char> moving(size_t(n), 0);
        QList<qint64> dragged;
        for (const qint32 link : links)
            if (const qint64 i = indexOfLink(link, false); i >= 0 && !moving[size_t(i)]) {
                moving[size_t(i)] = 1;
                dragged << i;
            }
        // The target may itself be dragged: then before the next that stays.
        while (target < n && target >= 0 && moving[size_t(target)])
            ++target;
        std::vector<Record> order;
        order.reserve(size_t(n));
        for (qint64 i = 0; i <= n; ++i) {
            if (i == target || (i == n && (target < 0 || target >= n)))
                for (const qint64 d : dragged)
                    order.push_back(rec(d));
            if (i < n && !moving[size_t(i)])
                order.push_back(rec(i));
        }
        for (qint64 i = 0; i < n; ++i)
            rec(i) = order[size_t(i)];
        renumberPositions();
    }

    // The first record with the Link (with liveOnly the first not
    // deleted); -1 when none has it.
    qint64 indexOfLink(qint64 link, bool liveOnly) const
    {
        for (qint64 i = 0, n = count(); i < n; ++i)
            if ((rec(i).*Kind::kGetLink)() == link && !(liveOnly && rec(i).deleted()))
                return i;
        return -1;
    }
    // The last live record with the number (not excludeIndex); -1 when
    // none, after the box when tell is set.
    qint64 indexOfNumber(qint32 number, bool tell, qint64 excludeIndex) const
    {
        for (qint64 i = count() - 1; i >= 0; --i)
            if (i != excludeIndex && !rec(i).deleted() && (rec(i).*Kind::kGetNumber)() == number)
                return i;
        if (tell)
            fixedstore::tellMissingNumber(Kind::kMissingNumber, number);
        return -1;
    }

    // ---- sorting: the key and direction live in the slot's descriptor ----
    int sortKey() const { return ClBuchung::adr4c()->slotDesc(Kind::kSlot).sortKey; }
    bool sortDescending() const { return ClBuchung::adr4c()->slotDesc(Kind::kSlot).sortDescending; }
    void setSortDescending(bool descending) { ClBuchung::adr4c()->slotDesc(Kind::kSlot).sortDescending = descending; }
    // Below 0 when a sorts before b by the present key and direction.
    virtual int compareRecords(const Record &a, const Record &b) const = 0;
    using RecordStore::compareRecords; // the dictionaries' comparison stays in reach
    // Sorts the table stably by the key (the user's order always ascending).
    void sortRecords(int key)
    {
        const quint64 started = msTimer();
        StoreDesc &w = ClBuchung::adr4c()->slotDesc(Kind::kSlot);
        w.sortKey = qint16(key);
        if (key == Kind::kPositionSortKey)
            w.sortDescending = false;
        const qint64 n = count();
        std::vector<Record> records;
        records.reserve(size_t(n));
        for (qint64 i = 0; i < n; ++i)
            records.push_back(rec(i));
        std::stable_sort(records.begin(), records.end(),
                         [this](const Record &a, const Record &b) { return compareRecords(a, b) < 0; });
        for (qint64 i = 0; i < n; ++i)
            rec(i) = records[size_t(i)];
        clearLinkIndex();
        setListChanged(true);
        fixedstore::logSorted(Kind::kSortLog, n, key, started);
    }

    // At loading: the marks and open editors of the last session cleared,
    // the deleted records no station needs any more removed.
    void purgeDeleted()
    {
        Records records = table();
        for (qint64 i = 0, n = records.count(); i < n; ++i) {
            records.at(i).setMark(false);
            RecordStore::clearChangeOpen(records.dic(i));
        }
        records.removeWhere([&records](qint64 i) { return fixedstore::purgeable(records.dic(i)); });
    }

private:
    void renumberPositions()
    {
        for (qint64 i = 0, n = count(); i < n; ++i)
            rec(i).setListPosition(qint16(i + 1));
        clearLinkIndex();
        setListChanged(true);
    }
};

} // namespace orv
