#pragma once
// The base of every record store. No widgets here; the list window (a
// ClBase) only views a store, and other subsystems call it as plain
// functions. What a store gets from it:
//
// - The root dictionary (`baseDic`) and the array of all records it lists
//   (`data`, deleted ones included; an array of the root).
// - Lookup by Link (`dic4sortLink`, a bisection over a lazily built index
//   plus the records appended since, found by their Link without a
//   search; `clearLinkIndex` after any change of order), new
//   records with a fresh Link (`addListEntry`), change marking
//   (`setChanged`, `listChanged`), removal by identity, sorting
//   (`sortData`, with `sortValue` as the comparator hook: the value a
//   record sorts by under a column key).
// - The data file, for a store that owns one: the constructor passes a
//   `DataFileLayout` (file name, kind tag, slots, root arrays). The base then
//   owns the record bytes of each slot (`slotRecords`, `slotDesc`), sets the
//   store up for a firm start (`setUp`), loads the file (`load`), prepares
//   it for saving (`clean`) and gives the blocks to write (`saveBlocks`).
//   Hooks: `afterSetUp` and `afterLoad` (fill or check what the root holds),
//   `clean` (the working keys removed at quit; the default cleans the
//   records of `data` and of the attached lists).
// - Other lists over arrays of the same file (the accounts beside the
//   bookings) are attached to the owner (`attachList`): they are set up and
//   loaded with it, and `fileChanged` covers them all.
//
// A store is reached through its class's adr4c(), which asks the owner of
// the stores (`FirmStores`); every firm start sets all of them up anew
// (`setUp`, module state in `afterSetUp`). The data files of the firm and
// their order are the controller's table (controller/DataFiles.h).

#include "core/record/Value.h"
#include "core/recordfile/StoreDesc.h"
#include "core/recordfile/StoreFile.h"
#include "framework/DataFileLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace orv {

class RecordStore {
public:
    explicit RecordStore(QString modulName);
    // A store that owns a data file.
    RecordStore(QString modulName, DataFileLayout file);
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
    // The dictionary that keeps the list's sort ("SortKey", "SortReverse"):
    // the store's root unless set. A small list that shares a data file's
    // root keeps its own, so that sorting it leaves the file's list alone.
    Dict sortRoot() const { return sortRoot_ ? sortRoot_ : baseDic_; }
    void setSortRoot(const Dict &dic) { sortRoot_ = dic; }
    Array data() const { return data_; }
    void setData(const Array &data);

    // Flags a store sets once: lists that synchronise stamp and send their
    // changes; big stores look Links up through the sorted index.
    bool setDeleteFlag = false;
    bool useSortLink = false;

    bool listChanged() const { return listChanged_; }
    void setListChanged(bool flag)
    {
        listChanged_ = flag;
        if (flag)
            ++changeSerial_;
    }
    // Counts the changes marked in the store: an open list that built its
    // rows at another count rebuilds them (ClBase::followStore).
    quint64 changeSerial() const { return changeSerial_; }

    // Lookup by Link: the record and, when asked, its index in `data` and
    // in the sorted index (-1 when the index was not used).
    Dict dic4sortLink(qint64 link, qsizetype *dataIdx = nullptr, qsizetype *sortIdx = nullptr);
    static int cmpLinks(const Dict &a, const Dict &b);
    // Every change of order, every added or removed record calls this.
    void clearLinkIndex();
    qsizetype linkIndexCount() const { return sortLinkArray_.size(); }
    // Changes with every clearLinkIndex, and no two stores share a value:
    // an index of Links kept beside the store (the sync receivers') holds
    // the same records while it stands.
    quint64 linkGeneration() const { return linkGeneration_; }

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

    // Sorts `data` in place, stably, and stores the choice in sortRoot() as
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

    // ---- The data file (stores that own one)
    const DataFileLayout *fileLayout() const { return file_ ? &*file_ : nullptr; }
    void setFilepath(const QString &path) { path_ = path; }
    const QString &filepath() const { return path_; }
    // The record bytes and the descriptor of the i-th slot of the data file.
    QByteArray &slotRecords(int i) { return records_[size_t(i)]; }
    const QByteArray &slotRecords(int i) const { return records_[size_t(i)]; }
    StoreDesc &slotDesc(int i) const;
    // Another list over an array of this store's root (empty key: a list
    // whose records are only fixed records).
    void attachList(RecordStore *list, const QString &arrayKey);
    // A firm start: every slot set up empty, a new root with the arrays,
    // nothing changed.
    void setUp();
    // Reads the file at filepath() into the slots and the root; a missing
    // file leaves the set-up state (a new, empty store). 0, or -1 after the
    // message; only after 0 does the store hold its file's data.
    int load();
    // The reading of load; a store that converts or checks more overrides
    // it (and calls loadFile).
    virtual int loadData();
    // The reading step of load: slots and root from the file; version gets
    // the file's data version when asked.
    int loadFile(qint64 *version = nullptr);
    // The same in two steps, for a store that checks the version first:
    // the slots from the file and its root, then the root taken over.
    int readFile(Dict *root, qint64 *version, const QStringList &undecodedKeys = {});
    void adoptRoot(const Dict &root);
    // Prepares the records for saving; at quit the working keys go.
    virtual void clean(bool quit);
    // True when the store holds what its file held (a successful load) or
    // was made new on purpose (`markNew`); a store that is only set up
    // holds nothing a file may be replaced with.
    bool holdsFileData() const { return fileData_ != FileData::None; }
    // The store's content is new on purpose (a new firm, the demo writer):
    // it may be saved although nothing was loaded.
    void markNew() { fileData_ = FileData::New; }
    // The blocks to write, in file order; nothing for a store that does not
    // hold its file's data, so that no save can empty a file that was never
    // read.
    std::optional<QList<StoreBlock>> saveBlocks(bool forCopy) const;
    // True when this list or an attached one has unsaved changes.
    bool fileChanged() const;
    void setFileChanged(bool flag);

protected:
    // The value a record sorts by under the column key.
    virtual Value sortValue(const Dict &record, const QString &key) const;
    // A rule over pairs of records for a key that no single value per
    // record can express (the contacts' number rule): negative, 0 or
    // positive for ascending order, or nothing to sort by sortValue.
    virtual std::optional<int> compareRecords(const Dict &a, const Dict &b, const QString &key) const;
    virtual void afterSetUp() {}
    virtual void afterLoad() {}

private:
    struct Attached {
        RecordStore *list;
        QString arrayKey;
    };
    enum class FileData { None, Loaded, New };
    std::optional<DataFileLayout> file_;
    QString path_;
    FileData fileData_ = FileData::None;
    std::array<QByteArray, 5> records_;
    QList<Attached> attached_;
    QString modulName_;
    Dict baseDic_;
    Dict linkRoot_;
    Dict sortRoot_;
    Array data_;
    QList<Dict> sortLinkArray_; // the records in the order of their Links
    QList<qint64> sortLinks_;   // their Links, for the bisection
    // The records appended since the index was built, by Link: their
    // places from the index's end up to tailTo_.
    QHash<qint64, qsizetype> tailLinks_;
    qsizetype tailTo_ = 0;
    quint64 linkGeneration_ = 0;
    bool listChanged_ = false;
    quint64 changeSerial_ = 0;
};

} // namespace orv
