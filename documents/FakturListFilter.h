#pragma once
// Which documents the document list shows, without a window: the 26
// filters of its pop-up, the period, the done and staff rules and the
// search over numbers, totals and texts. The rows go into the records'
// display field (row n shows record disp of record n), so a recalculation
// allocates no index of its own. The document list window runs it; the
// tests and the benchmark call it directly.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"
#include "documents/FakturNumberColumns.h"
#include "framework/SearchTextCache.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace orv {

class ClFaktur;

// The filter tags of the document list; group entries follow from 25.
enum FakturFilterTag : qint64 {
    kFilterAll = 0,
    kFilterQuotes = 1,
    kFilterOrders = 2,
    kFilterConfirmations = 3,
    kFilterDeliveryNotes = 4,
    kFilterInvoices = 5,
    kFilterReminders = 6,
    kFilterPurchaseOrders = 7,
    kFilterCreditNotes = 8,
    kFilterLetters = 9,
    kFilterInvoicesAndReminders = 10,
    kFilterNothing = 11,
    kFilterDrafts = 12,
    kFilterDue = 13,
    kFilterDeliverableOrders = 14,
    kFilterContacts = 15,
    kFilterMarkedArticles = 16,
    kFilterDirectDebits = 17,
    kFilterPatchList = 18,
    kFilterChanged = 19,
    kFilterSyncData = 20,
    kFilterMarked = 21,
    kFilterDeleted = 22,
    kFilterNothing23 = 23,
    kFilterConditions = 24,
    kFilterFirstGroup = 25,
};

// Whether the user may see a document: never a deleted one; with
// "ShowOnlyMARecords" (protected) or "ShowOnlyOwnFakt" on only those of
// the user's own staff Link ("MitarbeiterLink"). Read once per pass.
struct StaffVisibility {
    bool onlyOwn = false;
    qint64 staffLink = 0;
    static StaffVisibility current();
    bool visible(const Dict &faktDic) const;
    // The staff rule alone (the dictionary is read only when it applies).
    bool ownOrAll(const Dict &faktDic) const;
    bool operator==(const StaffVisibility &) const = default;
};
bool fakturVisibleForStaff(const Dict &faktDic);
// Visible, and undated in its present kind or dated within the list's period.
bool fakturPeriodTest(const ClFaktur &store, qint64 index);

// The contacts of the marked documents that are not deleted (the contact
// list's filter "customers of marked documents").
QSet<qint64> customersOfMarkedDocuments(const ClFaktur &store);

class FakturListFilter {
public:
    explicit FakturListFilter(ClFaktur *store) : store_(store) {}

    // ---- what the list chose ----
    qint64 tag = kFilterAll;
    // Filter 15: the contact whose documents show (an Alt-click); 0 = the
    // contacts marked in the contact list.
    qint64 contactFilterLink = 0;
    QSet<qint64> markedContacts;
    // Filter 16 recomputes which documents hold a marked article once
    // after it is chosen; later passes show the same set.
    bool calcOnlyMarkedArtikel = false;
    // Filter 18: the imported patch list ({"Nummer", "Anzahl", "Einzelpreis"}).
    Array aufnaeherArray;
    // The group entries of the filter pop-up (the contacts' group list).
    Array groupArray;

    // The search text; words are separated by blanks, each must match.
    void setSearch(const QString &text);
    // Reads the searched texts of the documents ahead of the first search,
    // spread over calls until `enough()`; not while the user types (a key
    // typed less than kTypingPause_ms ago): a part read between two keys
    // would hold up the second, and the keys read the texts of the rows
    // they ask about themselves. The read goes on in a pause.
    void readSearchTextsAhead(const std::function<bool()> &enough = {});
    static constexpr qint64 kTypingPause_ms = 300;
    // Whether a search read the texts of its rows only (a key under the
    // due filter): the others are read later.
    bool searchTextsReadEarly() const { return cache_.textsReadEarly(); }
    // Reads the texts not read yet at once, typing or not.
    void readAllSearchTexts();
    bool searchTextsRead() const { return cache_.textsRead(); }
    const QString &search() const { return search_; }
    // The search test of one document.
    bool searchMatches(qint64 index);

    // A key typed into the search starts the pass: while no document
    // changed or moved since the shorter search, only its rows are tested.
    bool typing = false;

    // Reads the done and period preferences, writes the rows into the
    // records' display field and "StructIdx" into every dictionary; the
    // number of rows. Messages of filter 18 go to the message window.
    qint64 calcDisp();
    // Of the last pass: the documents not deleted, and the rows whose
    // document is marked, ascending.
    qint64 liveCount() const { return liveCount_; }
    const QList<qsizetype> &markedRows() const { return markedRows_; }

private:
    // What a pass's rows depend on besides the search and the documents.
    struct PassInputs {
        qint64 tag = -1;
        bool showDone = false;
        DayNumber periodStart = 0, periodEnd = 0;
        StaffVisibility staff;
        qint64 contactFilterLink = 0;
        qint64 conditionKind = 0;
        qint64 quoteTerm = 0; // of the due filter
        qint64 count = -1;
        bool operator==(const PassInputs &) const = default;
    };
    // The rows found for a search, by document index; each remembered
    // search a prefix of the next, the first often the empty search.
    struct Step {
        QString search;
        std::vector<qint32> rows;
        quint64 textsVersion = 0; // the cache's, after the pass
        bool number = false;      // its search read as a number: rows found by it too
    };
    // Whether the rows of a search can only shrink when the search grows:
    // filters that look at the documents alone.
    bool narrowable() const;
    // The longest remembered search the present one extends, or null.
    const Step *candidates(const PassInputs &inputs, bool moved);
    // Whether nothing but the preferences changed since the change count
    // `count`: of those the pass reads, its inputs tell the changes.
    static bool onlyPreferencesChangedSince(quint64 count);
    void remember(const PassInputs &inputs, std::vector<qint32> rows);

    bool numberMatches(qint64 index) const;
    // The records whose numbers or total the search's number is, ascending,
    // from the number columns (read again when a record may have changed
    // or moved since).
    std::vector<qint32> numberHits(const Array &data, qint64 n);
    bool patchListPasses(qint64 index, const Array &lines);
    void reportPatchList() const;
    SearchTexts searchTexts() const;

    ClFaktur *store_;
    QElapsedTimer lastKey_; // since the last pass a key typed ran
    QString search_;
    QStringList words_;
    qint64 searchNumber_ = 0;
    SearchTextCache cache_;
    // Which dictionary each record named at the last pass, of which array:
    // "StructIdx" is written only where that changed.
    std::vector<qint32> layout_;
    Array layoutData_;
    qint64 liveCount_ = 0;
    // The change count and the store's count of changes at the last run
    // over the records.
    quint64 layoutStamp_ = 0;
    quint64 layoutSerial_ = 0;
    QList<qsizetype> markedRows_;
    std::vector<Step> steps_;
    // The numbers of the records, while they stand as they stood when read.
    FakturNumberColumns numbers_;
    Array numbersData_;
    quint64 numbersStamp_ = 0;
    quint64 numbersSerial_ = 0;
    PassInputs stepsInputs_;
    quint64 stepsStamp_ = 0;
    quint64 stepsSerial_ = 0; // the store's count of changes then
};

} // namespace orv
