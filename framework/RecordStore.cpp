/*
 * Keeps a list of records in data_ and finds, adds, changes, removes and sorts them. With
 * useSortLink set, dic4sortLink searches a sorted index, built on demand and checked against the
 * data at a hit, and a second table for records appended later. Whatever moves records has to drop
 * that index, as removeRecord, setData and sortData do. The sort key and direction live in
 * sortRoot(), from which the delayed sort in timer() reads them again.
 */
#include "framework/RecordStore.h"
#include "core/text/GermanOrder.h"
#include "framework/StoreEdits.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/text/CountText.h"
#include "core/time/TimeBase.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFunctions.h"

#include <QCollator>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace orv {

using reckey::kLink;

namespace {
// Shared by all stores: each constructor and each clearLinkIndex takes the next value, so no
// number is given out twice.
quint64 lastLinkGeneration = 0;
const QString kOrgDataIdx = QStringLiteral("OrgDataIdx");
const QString kSortKey = QStringLiteral("SortKey");
const QString kSortReverse = QStringLiteral("SortReverse");
} // namespace

RecordStore::RecordStore(QString modulName)
    : modulName_(std::move(modulName)), baseDic_(Dict::make()), data_(Array::make()),
      linkGeneration_(++lastLinkGeneration)
{}

RecordStore::RecordStore(QString modulName, DataFileLayout file)
    : file_(std::move(file)), modulName_(std::move(modulName)), baseDic_(Dict::make()), data_(Array::make()),
      linkGeneration_(++lastLinkGeneration)
{
    Q_ASSERT(file_->slots.size() <= qsizetype(records_.size()));
}

RecordStore::~RecordStore() = default;

void RecordStore::setData(const Array &data)
{
    data_ = data;
    clearLinkIndex();
    noteStoreEdit(this);
}

// For changes that move or replace records: the positions noted in OrgDataIdx and in the tail
// table no longer fit, and the next indexed search builds the index anew.
void RecordStore::clearLinkIndex()
{
    sortLinkArray_.clear();
    sortLinks_.clear();
    tailLinks_.clear();
    tailTo_ = 0;
    linkGeneration_ = ++lastLinkGeneration;
}

int RecordStore::cmpLinks(const Dict &a, const Dict &b) { return dicLong(a, kLink) > dicLong(b, kLink) ? 1 : -1; }

// Returns a record with that Link, or an empty Dict. *sortIdx is a position only for a hit in the
// sorted index and -1 otherwise; *dataIdx is written on a hit only, so callers must test the
// result before using it.
Dict RecordStore::dic4sortLink(qint64 link, qsizetype *dataIdx, qsizetype *sortIdx)
{
    if (sortIdx)
        *sortIdx = -1;
    const QList<Value> &items = data_.items();
    qsizetype start = 0;
    bool usedIndex = false;
    if (useSortLink) {
        usedIndex = true;
        // Built at the first search after a clear. sortLinkArray_ holds the records by Link and
        // sortLinks_ their Links at the same positions, so the bisection runs over plain numbers.
        if (sortLinkArray_.isEmpty() && !items.isEmpty()) {
            const quint64 t0 = msTimer();
            // Each record's Link read once: the sort compares numbers.
            std::vector<std::pair<qint64, qsizetype>> order;
            order.reserve(size_t(items.size()));
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Dict d = items.at(i).toDict();
                setDicLong(d, kOrgDataIdx, i); // index 0 is stored as absent and reads 0
                order.emplace_back(dicLong(d, kLink), i);
            }
            // Stable, so among records sharing a Link the first in data_ stays first, and that is
            // the one lower_bound finds.
            std::stable_sort(order.begin(), order.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            sortLinkArray_.reserve(items.size());
            sortLinks_.reserve(items.size());
            for (const auto &[l, i] : order) {
                sortLinkArray_.append(items.at(i).toDict());
                sortLinks_.append(l);
            }
            qint64 doubles = 0, lastDouble = 0;
            // Equal Links are neighbours now; each further one counts, so three records with one
            // Link make two doubles.
            for (qsizetype i = 1; i < sortLinkArray_.size(); ++i) {
                const qint64 l = sortLinks_.at(i);
                if (l != sortLinks_.at(i - 1))
                    continue;
                ++doubles;
                lastDouble = l;
                if (g.master) {
                    errList(fmt(texts::kDoubleLinkLine, modulName_, l), MessageColor::Red);
                    setDicStr(sortLinkArray_.at(i - 1), QStringLiteral("Debug"), QStringLiteral("Link double 1"));
                    setDicStr(sortLinkArray_.at(i), QStringLiteral("Debug"), QStringLiteral("Link double 2"));
                }
            }
            if (doubles)
                errorBox(fmt(texts::kDoubleLinkBox, modulName_,
                             countText(doubles, QStringLiteral("Datensatznummer"), QStringLiteral("Datensatznummern")),
                             lastDouble));
            if (g.protocol)
                protocolLog(texts::kSortingLog, items.size(), modulName_, qint64(msTimer() - t0));
        }
        // Bisection over the index.
        const auto it = std::lower_bound(sortLinks_.cbegin(), sortLinks_.cend(), link);
        if (it != sortLinks_.cend() && *it == link) {
            const qsizetype p = it - sortLinks_.cbegin();
            const qint64 org = dicLong(sortLinkArray_.at(p), kOrgDataIdx);
            if (org >= items.size())
                return {};
            // The index may be older than the data, so the record at the noted place must still
            // have this Link. Otherwise the mismatch is logged and the linear search below starts
            // at 0.
            if (dicLong(items.at(org).toDict(), kLink) == link) {
                if (sortIdx)
                    *sortIdx = p;
                if (dataIdx)
                    *dataIdx = org;
                return items.at(org).toDict();
            }
            errList(fmt(texts::kStaleLink, modulName_, link, dicLong(items.at(org).toDict(), kLink)),
                    MessageColor::Red);
            protocolLog(texts::kStaleCount, sortLinkArray_.size(), p);
            auto at = [this](qsizetype i) -> qint64 {
                return i >= 0 && i < sortLinkArray_.size() ? dicLong(sortLinkArray_.at(i), kLink) : -1;
            };
            protocolError(texts::kStaleNeighbours, p - 2, at(p - 2), p - 1, at(p - 1), p, at(p), p + 1, at(p + 1), p + 2,
                          at(p + 2));
        } else {
            // Records appended since the index was built sit at the end:
            // each is noted once by its Link (the first of a Link wins, as
            // in a search), so that a store taking in many new records
            // (an import, a sync) neither searches them one by one nor
            // builds the whole index again.
            start = sortLinkArray_.size();
            // tailTo_ is the first position not yet noted. With 500 records indexed and 3
            // appended, the loop notes positions 500 to 502 once, and later searches only read the
            // table.
            if (tailTo_ < start) {
                tailLinks_.clear();
                tailTo_ = start;
            }
            for (; tailTo_ < items.size(); ++tailTo_) {
                const qint64 l = dicLong(items.at(tailTo_).toDict(), kLink);
                if (!tailLinks_.contains(l))
                    tailLinks_.insert(l, tailTo_);
            }
            const auto t = tailLinks_.constFind(link);
            if (t == tailLinks_.constEnd())
                return {};
            // The noted position is checked like an index hit, since records can move without the
            // table being told.
            if (*t < items.size() && dicLong(items.at(*t).toDict(), kLink) == link) {
                if (dataIdx)
                    *dataIdx = *t;
                return items.at(*t).toDict();
            }
            // Moved without a new index: searched as before.
            tailLinks_.clear();
            tailTo_ = 0;
        }
    }
    // With an index, reached only after a failed check. If more than 1000 records remain to be
    // searched, the index is dropped so that the next search builds a new one; a shorter remainder
    // keeps it. This search still runs on from start.
    if (usedIndex && items.size() > start + 1000) {
        if (g.protocol)
            protocolLog(texts::kTailSearch, items.size(), start + 1000);
        sortLinkArray_.clear();
        sortLinks_.clear();
        tailLinks_.clear();
        tailTo_ = 0;
    }
    for (qsizetype i = start; i < items.size(); ++i) {
        const Dict d = items.at(i).toDict();
        if (dicLong(d, kLink) == link) {
            if (dataIdx)
                *dataIdx = i;
            return d;
        }
    }
    return {};
}

// With reset the record gets a fresh Link and creation time and the list is marked changed;
// without it the record is appended with none of this.
Dict RecordStore::addListEntry(const Dict &templ, bool reset)
{
    noteStoreEdit(this);
    // A list whose counter is used up gets no further record.
    const qint64 link = reset ? calcNextListLink(data_, modulName_, linkRoot()) : 0;
    // The Link is drawn before the append, so a refusal leaves data_ untouched.
    if (reset && link == 0)
        return {};
    Dict record;
    if (templ) {
        record = deepCopyDictionary(templ);
        clearSyncData(record);
    } else {
        record = Dict::make();
    }
    data_.append(record);
    if (!reset)
        return record;
    setListChanged(true);
    setDicLong(record, kLink, link);
    setDicDate(record, QStringLiteral("CreateTime"), nowDate());
    if (setDeleteFlag) {
        setDicDate(record, QStringLiteral("ChangeTime"), nowDate());
        setDicBool(record, QStringLiteral("Changed"), true);
        protocolLog(texts::kNewRecord, modulName_);
        markChanged(record, 0);
    }
    return record;
}

void RecordStore::setChanged(const Dict &record)
{
    noteStoreEdit(this);
    // The marks on the record depend on setDeleteFlag; the list is marked either way.
    if (setDeleteFlag) {
        setDicBool(record, QStringLiteral("Changed"), true);
        setDicDate(record, QStringLiteral("ChangeTime"), nowDate());
        markChanged(record, 0);
    }
    setListChanged(true);
    if (g.protocol)
        protocolLog(texts::kRecordChanged, modulName_, dicLong(record, kLink));
}

bool RecordStore::removeRecord(const Dict &record)
{
    // Matched by identity, not content; a record that is not in the list changes nothing and is
    // not noted as an edit.
    if (!data_.removeIdentical(Value(record)))
        return false;
    noteStoreEdit(this);
    // Records behind the removed one move up a place, so the noted positions are void.
    clearLinkIndex();
    setListChanged(true);
    return true;
}

void RecordStore::clearChangeOpen(const Dict &record)
{
    // Called for each of a store's records at its load: the keys are made once.
    static const QString keys[] = {QStringLiteral("Changed"), QStringLiteral("Mark"), QStringLiteral("OpenDialog"),
                                   QStringLiteral("GroupsBits")};
    for (const QString &key : keys)
        record.remove(key);
}

void RecordStore::cleanAllQuit(const Dict &record)
{
    // Made once: the quit runs this on every record of the firm.
    static const QString working[] = {
        QStringLiteral("Changed"),    QStringLiteral("Mark"),    QStringLiteral("OpenDialog"),
        QStringLiteral("GroupsBits"), QStringLiteral("InUse"),   QStringLiteral("Aktiv"),
        QStringLiteral("OrgDataIdx"), QStringLiteral("LastPos"), QStringLiteral("StructIdx"),
        QStringLiteral("Debug")};
    // OrgDataIdx goes too, and the Link index reads its positions from it, so an index built
    // earlier no longer leads to the right places.
    for (const QString &key : working)
        record.remove(key);
    const QString syncArray = QStringLiteral("SyncArray");
    if (record.contains(syncArray) && dicObject(record, syncArray).toArray().count() == 0)
        record.remove(syncArray);
    const QString anhang = QStringLiteral("AnhangArray");
    if (!record.contains(anhang))
        return;
    const Array attachments = dicArray(record, anhang);
    if (attachments.count() == 0) {
        record.remove(anhang);
        return;
    }
    for (const Value &v : attachments.items()) {
        const Dict a = v.toDict();
        for (const char *key : {"ChangeTime", "Changed", "ChangeSet"})
            a.remove(QString::fromLatin1(key));
        if (a.contains(QStringLiteral("Name")) && dicString(a, QStringLiteral("Name")).isEmpty())
            a.remove(QStringLiteral("Name"));
    }
}

Value RecordStore::sortValue(const Dict &record, const QString &key) const { return dicObject(record, key); }

// Nothing here means sortData uses its own comparison. A number given instead is read as for
// ascending order, since sortData turns it round itself.
std::optional<int> RecordStore::compareRecords(const Dict &, const Dict &, const QString &) const
{
    return std::nullopt;
}

QString RecordStore::sortKey() const { return dicString(sortRoot(), kSortKey); }

// Under SortReverse true means ascending, as sortData writes it.
bool RecordStore::sortAscending() const { return dicBool(sortRoot(), kSortReverse); }

// Stores key and direction first, so that timer() can repeat the sort, then orders a separate list
// of entries and refills data_ from it.
void RecordStore::sortData(const QString &key, bool ascending)
{
    const quint64 t0 = msTimer();
    setDicStr(sortRoot(), kSortKey, key);
    setDicBool(sortRoot(), kSortReverse, ascending);
    // Texts compare by the German collation, computed once per record.
    struct Entry {
        Value record;
        Value v;
        std::optional<QCollatorSortKey> text;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(data_.count()));
    for (const Value &r : data_.items()) {
        Entry e{r, sortValue(r.toDict(), key), std::nullopt};
        if (e.v.kind() == Value::Kind::String)
            e.text = germanSortKey(e.v.toString());
        else if (e.v.kind() == Value::Kind::AttrString)
            e.text = germanSortKey(e.v.toAttrString().text);
        entries.push_back(std::move(e));
    }
    // Values of unlike kinds order by rank: null, numbers, dates, texts, then the rest, so
    // ascending puts null before 5 and 5 before "A". Two nulls, or two values of rank 4, compare
    // equal.
    auto rank = [](const Entry &e) {
        if (e.v.isNull())
            return 0;
        if (e.text)
            return 3;
        if (e.v.kind() == Value::Kind::Date)
            return 2;
        return e.v.isNumber() ? 1 : 4;
    };
    auto cmp = [&rank](const Entry &a, const Entry &b) {
        const int ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb ? -1 : 1;
        switch (ra) {
        case 1: {
            const double x = a.v.toDouble(), y = b.v.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case 2: {
            const double x = a.v.toDate().secs, y = b.v.toDate().secs;
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case 3: return a.text->compare(*b.text);
        default: return 0;
        }
    };
    // Descending asks for c > 0 instead of reversing the result, so records that compare equal
    // keep their earlier order in both directions.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const std::optional<int> own = compareRecords(a.record.toDict(), b.record.toDict(), key);
        const int c = own ? *own : cmp(a, b);
        return ascending ? c < 0 : c > 0;
    });
    data_.clear();
    for (const Entry &e : entries)
        data_.append(e.record);
    // OrgDataIdx still holds the places from before the sort, so the next indexed search must
    // number the records anew.
    sortLinkArray_.clear();
    sortLinks_.clear();
    if (g.protocol)
        protocolLog(texts::kSortLog, data_.count(), modulName_, key, qint64(msTimer() - t0));
}

void RecordStore::timer()
{
    if (sortTimer <= 0)
        return;
    // Each call takes off 250. From 600 the value goes to 350, then 100, and the third call sorts,
    // since 100 is within the last step.
    const qint64 before = sortTimer;
    sortTimer -= 250;
    if (before <= 250) {
        sortTimer = 0;
        sortData(sortKey(), sortAscending());
        if (onResorted)
            onResorted();
    }
}

} // namespace orv
