#pragma once
// One table of fixed bookkeeping records beside its array of dictionaries:
// the bookings, the rules, the accounts and the account groups all keep
// record i in a slot of the file "Buchungen" and its texts in the
// dictionary the record's index field names. This view gives the count,
// the records, their dictionaries, appending, removing (with the
// dictionary indexes of the records behind renumbered) and the highest
// Link count; the stores build their operations on it. A table whose
// records carry no Link passes no Link getter and never asks for the
// highest Link count.

#include "core/record/Value.h"
#include "core/recordfile/StoreDesc.h"
#include "framework/RecordStore.h"

#include <QList>
#include <cstring>
#include <vector>

namespace orv {

// The next Link of a table whose highest count is `highest`: this station
// ("ClientServer") in the top byte, the count plus one below. From
// 0xFF0000 on the error box says `exhaustedText`; at 0xFFFFFF no Link is
// left (another station's Links would follow): -1.
qint64 nextTableLink(qint64 highest, const QString &exhaustedText);

template <class R, qint32 (R::*GetDic)() const, void (R::*SetDic)(qint32),
          qint32 (R::*GetLink)() const = nullptr>
class FixedTable {
public:
    FixedTable(RecordStore &file, int fileSlot, Array dics) : file_(file), slot_(fileSlot), dics_(std::move(dics)) {}

    // Only records that lie wholly inside the bytes count.
    qint64 count() const
    {
        return qMin(file_.slotDesc(slot_).count, qint64(file_.slotRecords(slot_).size() / R::kSize));
    }
    R &at(qint64 i) { return *reinterpret_cast<R *>(file_.slotRecords(slot_).data() + i * R::kSize); }
    const R &at(qint64 i) const
    {
        return *reinterpret_cast<const R *>(file_.slotRecords(slot_).constData() + i * R::kSize);
    }
    // The records in place, for a pass over many of them (one lookup of the
    // bytes instead of one per record); valid until the table changes size.
    R *first()
    {
        static_assert(sizeof(R) == R::kSize, "records lie one after the other");
        return reinterpret_cast<R *>(file_.slotRecords(slot_).data());
    }
    // The record's dictionary; null when its index lies outside the array.
    Dict dic(qint64 i) const { return dics_.at((at(i).*GetDic)()).toDict(); }
    // The same without a handle copied, for passes over all records.
    const Dict &dicRef(qint64 i) const
    {
        static const Dict none;
        const qint32 d = (at(i).*GetDic)();
        return d >= 0 && d < dics_.count() ? dics_.items().at(d).dictRef() : none;
    }
    const Array &dics() const { return dics_; }

    // A zero record behind the others with a new empty dictionary; its
    // index, or -1 when the memory cannot be had.
    qint64 append()
    {
        StoreDesc &w = file_.slotDesc(slot_);
        if (growStore(&w, 1) < 0)
            return -1;
        const qint64 index = w.count;
        w.count = index + 1;
        R &r = at(index);
        r = R{};
        (r.*SetDic)(qint32(dics_.count()));
        dics_.append(Value(Dict::make()));
        return index;
    }

    // Removes the records for which drop(i) is true, with their
    // dictionaries, in one pass; the others keep their order and have
    // their dictionary indexes renumbered. The number removed.
    template <class Drop>
    qint64 removeWhere(Drop drop)
    {
        const qint64 n = count();
        const qsizetype dicCount = dics_.count();
        std::vector<char> dropDic(size_t(dicCount), 0);
        std::vector<char> dropRec(size_t(n), 0);
        qint64 removed = 0;
        for (qint64 i = 0; i < n; ++i)
            if (drop(i)) {
                dropRec[size_t(i)] = 1;
                const qint32 d = (at(i).*GetDic)();
                if (d >= 0 && d < dicCount)
                    dropDic[size_t(d)] = 1;
                ++removed;
            }
        if (removed == 0)
            return 0;
        // The new index of every dictionary that stays.
        std::vector<qint32> newIndex(size_t(dicCount), -1);
        QList<Value> kept;
        kept.reserve(dicCount);
        for (qsizetype d = 0; d < dicCount; ++d)
            if (!dropDic[size_t(d)]) {
                newIndex[size_t(d)] = qint32(kept.size());
                kept.append(dics_.at(d));
            }
        dics_.clear();
        for (const Value &v : kept)
            dics_.append(v);
        char *base = file_.slotRecords(slot_).data();
        qint64 to = 0;
        for (qint64 i = 0; i < n; ++i) {
            if (dropRec[size_t(i)])
                continue;
            if (to != i)
                std::memmove(base + to * R::kSize, base + i * R::kSize, size_t(R::kSize));
            R &r = at(to);
            const qint32 d = (r.*GetDic)();
            if (d >= 0 && d < dicCount)
                (r.*SetDic)(newIndex[size_t(d)]);
            ++to;
        }
        std::memset(base + to * R::kSize, 0, size_t((n - to) * R::kSize));
        file_.slotDesc(slot_).count = to;
        return removed;
    }

    // Moves record from to index to; the records between shift by one.
    void move(qint64 from, qint64 to)
    {
        const R moving = at(from);
        char *base = file_.slotRecords(slot_).data();
        if (from < to)
            std::memmove(base + from * R::kSize, base + (from + 1) * R::kSize, size_t((to - from) * R::kSize));
        else if (to < from)
            std::memmove(base + (to + 1) * R::kSize, base + to * R::kSize, size_t((from - to) * R::kSize));
        at(to) = moving;
    }

    // The highest low-24-bit count of the records' Links (deleted ones too).
    qint64 highestLinkCount() const
    {
        qint64 c = 0;
        for (qint64 i = 0, n = count(); i < n; ++i)
            c = qMax(c, qint64(quint32((at(i).*GetLink)())) & 0xFFFFFF);
        return c;
    }

private:
    RecordStore &file_;
    int slot_;
    Array dics_;
};

} // namespace orv
