#pragma once
// One list's recalculation of its rows, without a window: the search over
// the words of the search text (through the cache of searched texts or
// record by record), the group filter and the rows that pass, with the marks
// found on the way and the count of live records. A list window keeps one
// and runs it inside its model reset; the list's own filter (which records
// a filter tag shows) is a plain function over the pass that the model
// library of each subsystem holds (contacts/PersonListFilter.h,
// articles/ArtikelListFilter.h), so a test runs it without a QApplication.
//
// Between passes it keeps what makes the next search cheap: the rows of the
// shorter searches while the user types on (SearchNarrowing) and the folded
// texts of the records (SearchTextCache).
//
// A row is kept as the record's place in the store's array as the pass saw
// it, not as a handle of the record: rebuilding 100,000 rows then neither
// counts a use of each record nor lets go of the last rows' records, which
// sit spread over memory. The pass keeps its own share of that array (a
// second owner of the same list of records, copied only if the store
// changes its array), so that a record added, deleted or re-sorted in the
// store until the next pass leaves every row on the record it showed.

#include "core/record/Containers.h"
#include "core/record/RecordPass.h"
#include "framework/ListSearch.h"
#include "framework/SearchNarrowing.h"
#include "framework/SearchTextCache.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

class ListFilterPass {
public:
    // The test of one search word against one record.
    using WordTest = std::function<bool(const Dict &record, const QString &word)>;

    // What one recalculation looks at.
    struct Setup {
        Array data;      // all records of the store, deleted ones included
        Dict base;       // the store's root: the group filter's settings
        Array groups;    // the list's groups (filter items and conditions)
        qint64 filter = 0;
        QString search;
        // The searched texts, for a list whose word test is a plain
        // substring test over them; nothing = word by word.
        std::optional<SearchTexts> texts;
        // The present filter depends on the records' content alone.
        bool narrowable = false;
        // A key typed into the search started the pass: it may test only
        // the rows of the shorter search.
        bool typing = false;
        // The caller runs no fill when rowsKept() answers true: a search
        // typed back to takes the rows it had.
        bool keepRows = false;
        WordTest wordTest;
        GroupFilter::ConditionFor conditionFor;
    };

    ListFilterPass();
    ~ListFilterPass();
    ListFilterPass(const ListFilterPass &) = delete;
    ListFilterPass &operator=(const ListFilterPass &) = delete;

    // Starts a pass: empties the rows and prepares search and group filter.
    void begin(Setup setup);
    // Whether the pass holds its rows already, those of the same search
    // typed a moment ago (a key typed back to it, the filter the same and
    // no record changed since, asked with Setup::keepRows only): the caller
    // runs no fill then. The marks of such rows are not read (markedRows()
    // is empty, passedCount() 0); rowsOf finds them.
    bool rowsKept() const { return kept_; }
    // Ends it; `counted` is the count of live records the fill counted on
    // its way (-1 none). Answers the count of live records to show.
    qint64 end(qint64 counted);
    bool active() const { return active_; }
    // After the window's own writes of fields no search text holds and the
    // filter does not read (the marks): the texts, and with `rowsToo` the
    // remembered rows, stay current if they were at the change count
    // `before` the writes. Whatever else changed still counts.
    void settleOwnChange(quint64 before, bool rowsToo);
    // Reads the searched texts of `data` ahead of the first search (between
    // passes only), spread over calls until `enough()`.
    void readSearchTextsAhead(const Array &data, const SearchTexts &texts, const std::function<bool()> &enough);
    bool searchTextsRead() const { return textCache_.textsRead(); }

    // ---- what a list's fill reads and calls during the pass ----
    Array data() const { return setup_.data; }
    Dict base() const { return setup_.base; }
    qint64 filter() const { return setup_.filter; }
    Array groups() const { return setup_.groups; }
    // Another group list for the group filter of calcCondition with another
    // root (the article list shows the search alone outside its group filters).
    void setGroups(const Array &groups) { setup_.groups = groups; }
    // The records to look at: the whole store, only those holding the
    // search words when the cache found them, or the rows of the shorter
    // search while the user types on.
    RecordSelection searchedRecords() const
    {
        if (positions_)
            return {setup_.data, positions_};
        if (candidates_)
            return {setup_.data, candidates_};
        return setup_.data;
    }
    // Whether the search test reads the records' values (the cache knows a
    // record by its place alone).
    bool searchReadsEntries() const { return !setup_.search.isEmpty() && !cachedSearch_; }
    // Search and group filter (of `base`, another root than the store's
    // gives a filter of its own); appends a passing record to the rows. A
    // record handed over as it sits in the store's array (as a RecordPass
    // over searchedRecords() gives it) is kept by its place; any other one
    // by a handle of its own.
    bool calcCondition(const Dict &record, const Dict &base);
    // The search only (for filters that choose their records themselves).
    bool addIfSearched(const Dict &record);
    bool compareAllStrings(const Dict &record) const;

    // ---- the result ----
    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    // The record of a row (a null one outside the rows).
    const Dict &rowRecord(qsizetype row) const;
    // The rows as an array of their records, made when first asked for
    // after a pass and kept until the next one (a loop over its items may
    // hold the answer as a temporary).
    Array rows() const;
    // Drops the rows (a window before its first pass).
    void clearRows();
    // The rows whose record has "Mark", and how many rows came through
    // calcCondition or addIfSearched (when all did, the marks are complete).
    const QList<qsizetype> &markedRows() const { return markedRows_; }
    qsizetype passedCount() const { return passedCount_; }
    // The rows, ascending, that show one of `records` (a few), by identity.
    QList<qsizetype> rowsOf(const QList<Dict> &records) const;

private:
    // A row's record: its place in shown_, or past shown_'s end a place in
    // extra_ (records that are not in the store's array).
    using Row = qsizetype;

    bool add(const Dict &record);
    Row placeOf(const Dict &record);

    bool rowsArePlaces() const { return extra_.isEmpty(); }

    Setup setup_;
    QList<Value> shown_; // the store's records as the rows refer to them
    QList<Value> extra_;
    std::vector<Row> rows_;
    mutable Array rowsArray_; // rows(), made once per pass
    QStringList words_;
    std::unique_ptr<GroupFilter> groupFilter_;
    std::unique_ptr<GroupFilter> otherFilter_; // for another root during one pass
    Dict otherFilterBase_;
    Array otherFilterGroups_;
    QList<qsizetype> markedRows_;
    qsizetype passedCount_ = 0;
    SearchNarrowing narrowing_;
    mutable SearchTextCache textCache_;
    bool cachedSearch_ = false; // the pass searches the cache
    bool searchedOnly_ = false; // the pass sees only the records the cache found
    bool active_ = false;
    bool kept_ = false;       // the rows are those of the same search before
    qint64 keptAllCount_ = -1; // and the count of live records then
    // The rows of the shorter search (the narrowing's own list, valid
    // during the pass).
    const std::vector<qsizetype> *candidates_ = nullptr;
    // The places in the store of the records the cache found, while a pass
    // looks at them only (the cache's own list, valid during the pass).
    const std::vector<qsizetype> *positions_ = nullptr;
};

} // namespace orv
