#pragma once
// The big stores' lists of changed records: the records with sync work (a
// change still to send, a send that waits for its answer), so that a send
// pass looks at those alone and not at every record of every store. A list
// is filled by one walk over its store when it is first used and whenever
// the store holds another record array (a load, another firm); after that
// it follows the marks (`notePendingSync`: edits, deletions, imports, the
// server's relay of a received record), which every pass sorts into the
// lists of their stores. A record leaves its list once it has no sync work
// left or is no longer in its store. A record that cannot be due before a
// later time (its sends wait for their answers, its stations are not
// connected) rests: the passes leave it alone until that time, until a
// peer is accepted, or until it is marked again, so that a pass costs what
// it may send and not what waits for answers.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <map>
#include <vector>

namespace orv {

class RecordStore;

class ChangedRecords {
public:
    // How the list reaches its store's records: by their index.
    struct Access {
        const RecordStore *store = nullptr;  // its record array names what was walked
        std::function<Array()> array;        // that array
        std::function<qint64()> count;
        std::function<Dict(qint64)> dic;
    };
    struct Listed {
        qint64 index;
        Dict record;
    };

    // The store's list (one per store and data code), filled anew when the
    // store holds another record array.
    static ChangedRecords &of(quint32 bef, const Access &access);

    // Takes the record into the list when it is one of the store's; with
    // mayRenew the positions may be built anew (once per pass) to find it.
    bool claim(const Dict &record, bool mayRenew);
    // The listed records in the store's order, each with its index; records
    // without sync work or outside the store leave the list, resting ones
    // are left out. Whether one is due is the sender's question, asked only
    // as far as its pass reaches.
    std::vector<Listed> take();

    // The listed records that still have sync work.
    qsizetype size() const;

    // A send pass, while it lives: a record not where the positions say
    // lets them be built anew once per pass; resting records whose time
    // (the station's clock `now`) has come are listed again. `restKey` is
    // what a record's rest depends on besides the connections (the resend
    // delay): when it changes, every resting record is asked again.
    struct Pass {
        Pass(Seconds1904 now, qint64 restKey);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
    };
    // A peer was accepted: sends made to it on an earlier connection are
    // due again, so every resting record is asked again.
    static void peerAccepted();
    // The sender found the record not due, and it cannot be before `until`
    // on the connections there are now: from the end of the pass on, its
    // list leaves it alone until then. Outside a pass nothing happens.
    static void rest(const Dict &record, Seconds1904 until);

private:
    void refill();
    qint64 indexOf(const Dict &record, bool mayRenew);
    // Notes the places of the records from `from` to the end.
    void notePositions(qint64 from);
    void add(const Dict &record);
    // The resting records whose time has come (all with `all`) are listed again.
    void wake(bool all, Seconds1904 now);
    void unrest(const void *identity);

    Access access_;
    Array walked_; // the record array the list was filled from
    QList<Dict> listed_;
    QSet<const void *> known_; // listed and resting
    QHash<const void *, Dict> resting_;
    std::multimap<Seconds1904, const void *> wakeAt_;
    quint64 restGeneration_ = 0; // the peers accepted and the rest key the resting records were judged under
    qint64 restKey_ = 0;
    QHash<const void *, qint64> positions_;
    qint64 positionsCount_ = 0; // the records the positions were noted for
    quint64 positionsPass_ = 0;
};

// Sorts the records marked since the last pass into the lists; records of
// no list (entries of the small lists, which are walked whole) are let go.
void sortMarkedIntoLists(const std::vector<ChangedRecords *> &lists);

} // namespace orv
