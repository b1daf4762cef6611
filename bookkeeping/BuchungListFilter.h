#pragma once
// Which bookings the journal shows and which rules the rules list shows,
// without a window: the filters of their pop-ups (the period, the accounts
// marked in the account list, due reminders, changed, not yet
// synchronised, deleted, nothing, one account), the search over the
// booking text, the booking number and the gross amount. The rows are
// kept as record indexes (rows()) and, unless a window says otherwise, go
// into the records' display field too (row n shows record disp of record
// n). The windows run it; the tests and the benchmark call it directly.
//
// A journal of a million bookings is walked as plain records: the account
// test looks only at the few hidden accounts, the search reads the booking
// texts folded into one block (JournalTexts), the number and amount by
// flags found once per word over the number texts of all bookings, and
// while the user types on a search (or back) the rows of the shorter one
// are the only ones tested again, for the words typed since; a window
// that keeps its rows apart and notes the marks it writes has a key touch
// none of the records.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/JournalTexts.h"
#include "bookkeeping/RowNumberTexts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// The journal's filter pop-up; account items follow from 7 (Link + 7).
enum BuchFilterTag : qint64 {
    kBuchFilterPeriod = 0,
    kBuchFilterMarkedKonten = 1,
    kBuchFilterReminders = 2,
    kBuchFilterChanged = 3,
    kBuchFilterSyncData = 4,
    kBuchFilterDeleted = 5,
    kBuchFilterNothing = 6,
    kBuchFilterFirstKonto = 7,
};

// The rules list's filter pop-up.
enum RegelFilterTag : qint64 {
    kRegelFilterAll = 0,
    kRegelFilterMarkedKonten = 1,
    kRegelFilterChanged = 2,
    kRegelFilterSyncData = 3,
    kRegelFilterDeleted = 4,
};

// The plain amount text the search compares with ("-1234,5" style:
// no grouping, two decimals).
QString plainAmountText(Amount amount);

class BuchungListFilter {
public:
    explicit BuchungListFilter(BuchTable table) : table_(table) {}

    qint64 tag = 0;
    void setSearch(const QString &text);
    const QString &search() const { return search_; }

    // Reads the period, writes the rows into the records' display field;
    // the number of rows. "StructIdx" goes into the dictionaries of the
    // records that moved since it was written: at once where the rows go
    // into the records, else by readSearchTextsAhead after the pass (a
    // million dictionaries take a while, and nothing the list shows waits
    // for them).
    qint64 calcDisp();
    // Reads the booking texts and the number texts the search looks at
    // now, ahead of the first search, a part per call until
    // searchTextsRead() (after a change, the texts of the changed
    // bookings; the number texts only when the table's records moved or
    // their count changed, else the number search follows them); then
    // writes the "StructIdx" the passes left to write. Given `enough`
    // (a window's share of time), smaller parts follow each other until it
    // answers true or all is read, so that a key typed meanwhile waits for
    // no more than that share.
    void readSearchTextsAhead(const std::function<bool()> &enough = {});
    // How many bookings' texts one call reads ahead (a quarter of a
    // million take some 20 to 50 ms).
    size_t readsPerCall = 250000;
    // Whether the booking texts are up to date and the number texts were
    // read ahead for the table as it stands.
    bool searchTextsRead() const;
    // Writes "StructIdx" (the record's index) into the dictionaries of the
    // records the passes found moved, at most `most` records a call;
    // whether all are written.
    bool writeRecordIndexes(size_t most = SIZE_MAX);
    // Whether every moved record's "StructIdx" is written.
    bool recordIndexesWritten() const { return unindexedFrom_ == unindexed_.size(); }

    // Rows of at least this many records keep their room for a later
    // key's rows once no step holds them, and reading ahead makes such
    // room for the whole table (see newRows).
    size_t spareRowsFrom = size_t(1) << 16;

    // The records of the table not deleted, counted by the last pass.
    qint64 liveCount() const { return live_; }
    // The rows of the last pass whose booking is marked, ascending.
    const QList<qsizetype> &markedRows() const { return markedRows_; }

    // Whether a pass writes its rows into the records' display field (row n
    // shows record disp of record n). A window that reads them by rows()
    // instead leaves the records alone: a key typed then touches none of a
    // million records.
    bool rowsIntoRecords = true;
    // The record index of each row of the last pass, ascending.
    const std::vector<qint32> &rows() const;
    // The marked records of the table as the caller has just written the
    // marks (any order): while no mark, record or place changes after,
    // the passes take the marked rows from them instead of reading the
    // mark of every row's record. A pass that reads every record without
    // noted marks notes those it finds marked.
    void noteMarks(std::vector<qint32> marked);
    // The noted marks, ascending, while they still hold; else null.
    const std::vector<qint32> *knownMarks() const;

private:
    bool passes(const BuchStruct &b, qint64 i, const Dict &d, bool searched) const;
    // The rows of `from` whose text (flags by text) or number text (flags
    // by record) holds the word; null when all do.
    std::shared_ptr<std::vector<qint32>> narrowRows(const std::vector<qint32> &from, const char *textBits,
                                                    const char *numberBits) const;
    // Per group of the words tested, the flags of its dictionaries holding them: kept
    // ones where `holdsKept`, else found (null for a group of empty words,
    // which every text holds).
    std::vector<const char *> findInTexts(const Array &data, const QStringList &tested, bool holdsKept);
    // Per word, the flags by record of its number text holding it (null
    // for a word that could not stand in a number).
    std::vector<const char *> findInNumbers(const std::vector<std::string> &numberWords, bool unchanged);
    // How amounts are shown (and so searched): the main currency, the
    // halved household bookings and the rate of the second currency, all
    // switched without a booking changing.
    struct AmountsShown {
        int flags = -1;
        double rate = 0;
        bool operator==(const AmountsShown &) const = default;
    };
    static AmountsShown amountsShown();
    // What the number texts follow: the records, their places and how
    // amounts are shown.
    struct NumbersState {
        quint64 mutations = 0;
        quint64 layout = 0;
        const void *records = nullptr;
        qint64 count = -1;
        AmountsShown amounts;
        bool operator==(const NumbersState &) const = default;
    };
    NumbersState numbersState() const;
    // What the number texts were last read ahead for: the table's
    // records, their count and how amounts are shown.
    struct NumbersShape {
        const void *records = nullptr;
        qint64 count = -1;
        AmountsShown amounts;
        bool operator==(const NumbersShape &) const = default;
    };
    NumbersShape numbersShape() const;
    // The number texts of all records of the table, as they are now: read
    // again where the table grew, shrank or moved, else only those of the
    // records whose number or amount changed. Reads at most `most` records
    // from the table, on from where the last call stopped; whether all are
    // read.
    bool readNumbers(size_t most = SIZE_MAX);
    // Brings the number texts up to the table where that takes no more
    // than following the bookings changed since they were read; whether
    // they are current. Where not, the reading ahead reads them again.
    bool followedNumbers();
    // Per record of the table, whether its number text holds `word`,
    // written a batch of records at a time into a small block that stays
    // in the cache, for a word searched before the number texts are read:
    // reading them writes tens of megabytes of fresh memory, whose page
    // faults made a first number key over a million bookings wait more
    // than the test of its rows.
    void markNumbersHolding(const std::string &word, std::vector<char> *holds) const;
    // Only the texts of the records changed since the texts were read;
    // false when too many changed.
    bool followNumbers(const BuchStruct *records, qint64 n);
    Array tableData() const;
    // One part of readSearchTextsAhead, of at most `most` bookings.
    void readSearchTextsPart(size_t most);
    // Drops the oldest steps while they hold more rows than a few tables
    // of `records`.
    void dropStepsBeyondRoom(size_t records);

    // Rows of `n` records at most: an empty vector with room for them,
    // taken from the room of rows no step holds any more where some is
    // big enough. A million rows are megabytes, and fresh memory costs a
    // page fault per page its first write touches, which for a key that
    // narrows a big list took as long as the test of its rows. Room is
    // made for the whole table (what is never written takes no memory), so
    // that it fits any later search's rows.
    std::shared_ptr<std::vector<qint32>> newRows(size_t n) const;
    // Makes spare room for the rows of the whole table (one more where
    // less than two are spare) once a word was searched, as a part of
    // reading ahead, a slice of its pages at a time (writing the pages of
    // a million rows at once took a part of reading ahead that a key
    // waits for beyond its share); whether it made some.
    bool makeSpareRows();
    struct SpareRows {
        std::vector<std::vector<qint32>> room; // empty vectors, their room kept
        std::vector<qint32> making;            // written up to its size, until it fills its room
    };

    // Declared before the rows that give their room back to it.
    std::shared_ptr<SpareRows> spareRows_ = std::make_shared<SpareRows>();
    BuchTable table_;
    QString search_;
    QStringList words_;
    bool searched_ = false; // a search of a word was set once
    JournalTexts texts_;
    std::vector<qint32> layout_;
    // The records whose dictionary's "StructIdx" is still to be written
    // (from unindexedFrom_ on): each gets its index as the record stands
    // when it is written.
    std::vector<qint32> unindexed_;
    size_t unindexedFrom_ = 0;
    // Per search word (or for all words at once), a flag per text of
    // texts_: it holds the word(s). Kept for the last few words while
    // no record changes, so that a word searched again (a word typed on
    // beside a kept one, such as a number, or one typed back) takes its
    // flags from here instead of another scan of a million texts.
    struct HeldText {
        QStringList words;
        std::vector<char> bits;
    };
    std::vector<HeldText> heldTexts_; // the most recent last
    size_t heldDicCount_ = 0;
    // The number texts of all records of the table, by record index, made
    // when a number is first searched and followed while the table stands
    // as it is: a number word is then found in one run over them.
    RowNumberTexts numbers_;
    std::optional<NumbersState> numbersAt_;   // what numbers_ were read at
    std::optional<NumbersState> numbersFrom_; // where reading them in parts began
    // What each record's number text was made of, by record index.
    struct NumberInputs {
        qint64 gross = 0;
        qint32 number = 0;
        quint16 flags = 0;
        bool operator==(const NumberInputs &) const = default;
    };
    static NumberInputs numberInputs(const BuchStruct &b);
    std::vector<NumberInputs> numberInputs_;
    NumbersShape numbersAheadFor_;
    // Per recent number word, a flag per record: its number text holds the
    // word.
    struct HeldNumber {
        std::string words;
        std::vector<char> bits;
    };
    std::vector<HeldNumber> heldNumbers_; // the most recent last
    // The rows of recent searches over the same filter and records (the
    // last one's are the rows shown): a search typed on, or typed back to
    // a shorter one, tests only the rows of the longest of them it
    // extends, and only for the words it added or extended; one typed
    // again takes its rows as they are. Steps with the same rows share
    // them.
    struct Step {
        QString search;
        std::shared_ptr<const std::vector<qint32>> rows; // record indexes
    };
    std::vector<Step> steps_;
    Array layoutData_;
    // What the last pass saw, to narrow a search typed on.
    qint64 lastTag_ = -1;
    qint64 lastRows_ = -1;
    quint64 lastMutations_ = 0;
    DayNumber lastStart_ = 0, lastEnd_ = 0;
    quint64 lastStamp_ = 0;
    std::vector<qint32> lastHidden_, lastMarked_;
    AmountsShown lastAmounts_;
    qint64 live_ = 0;
    QList<qsizetype> markedRows_;
    std::shared_ptr<const std::vector<qint32>> shown_; // the rows of the last pass
    // The noted marks and what they were noted at.
    struct MarksState {
        quint64 flagWrites = 0;
        quint64 mutations = 0;
        quint64 layout = 0;
        const void *records = nullptr;
        qint64 count = -1;
        bool operator==(const MarksState &) const = default;
    };
    MarksState marksState() const;
    std::vector<qint32> knownMarks_;
    std::optional<MarksState> marksNoted_;
    DayNumber periodStart_ = 0, periodEnd_ = 0; // of the pass running
    // Per pass: the hidden accounts' Links (sorted), the marked accounts'.
    std::vector<qint32> hidden_;
    std::vector<qint32> marked_;
    Date now_{};
};

} // namespace orv
