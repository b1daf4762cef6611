#pragma once
// The base of every record store: it owns the store's root dictionary
// (`baseDic`), the array of all records (`data`, deleted ones included) and
// the index of the records by Link. Other subsystems call it as plain
// functions (lookup by Link, new records, change marking, sorting); the
// list window (a ClBase) only views it. No widgets here.

#include "core/record/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

class RecordStore {
public:
    explicit RecordStore(QString modulName);
    virtual ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    const QString &modulName() const { return modulName_; }

    Dict baseDic() const { return baseDic_; }
    void setBaseDic(const Dict &dic) { baseDic_ = dic; }
    // The dictionary that keeps the highest Link given in this list (the
    // root that is saved with the list); the store's root when none is set.
    Dict linkRoot() const { return linkRoot_ ? linkRoot_ : baseDic_; }
    void setLinkRoot(const Dict &root) { linkRoot_ = root; }
    Array data() const { return data_; }
    void setData(const Array &data);

    // Flags a store sets once: lists that synchronise stamp and send their
    // changes; big stores look Links up through the sorted index.
    bool setDeleteFlag = false;
    bool useSortLink = false;

    bool listChanged() const { return listChanged_; }
    void setListChanged(bool flag) { listChanged_ = flag; }

    // Lookup by Link: the record and, when asked, its index in `data` and
    // in the sorted index (-1 when the index was not used).
    Dict dic4sortLink(qint64 link, qsizetype *dataIdx = nullptr, qsizetype *sortIdx = nullptr);
    static int cmpLinks(const Dict &a, const Dict &b);
    // Every change of order, every added or removed record calls this.
    void clearLinkIndex() { sortLinkArray_.clear(); }
    qsizetype linkIndexCount() const { return sortLinkArray_.size(); }

    // A copy of the template (or an empty record) appended to `data`; with
    // reset it gets a new Link and its creation time. Nothing (and no
    // record) when the list's Link counter is used up.
    Dict addListEntry(const Dict &templ, bool reset);
    // One record changed by the user or a dialog.
    void setChanged(const Dict &record);
    // Removes the record by identity; true when it was there.
    bool removeRecord(const Dict &record);

    static void clearChangeOpen(const Dict &record);
    static void cleanAllQuit(const Dict &record);

    // Sorts `data` in place, stably, and stores the choice in the root as
    // "SortKey" and "SortReverse" (which holds the ascending flag).
    virtual void sortData(const QString &key, bool ascending);
    QString sortKey() const;
    bool sortAscending() const;

    // Deferred re-sort in milliseconds (0: nothing pending); the main timer
    // counts it down in steps of 250 ms through timer().
    qint64 sortTimer = 0;
    void timer();
    // Called after a deferred re-sort (the list window recalculates).
    std::function<void()> onResorted;

protected:
    // The value a record sorts by under the column key.
    virtual Value sortValue(const Dict &record, const QString &key) const;
    // A rule over pairs of records for a key that no single value per
    // record can express (the contacts' number rule): negative, 0 or
    // positive for ascending order, or nothing to sort by sortValue.
    virtual std::optional<int> compareRecords(const Dict &a, const Dict &b, const QString &key) const;

private:
    QString modulName_;
    Dict baseDic_;
    Dict linkRoot_;
    Array data_;
    QList<Dict> sortLinkArray_;
    bool listChanged_ = false;
};

} // namespace orv
