#pragma once
// The document store of the open firm: the 256-byte records `fakt` (store
// slot 4, block 1 of "Fakturierung"), their dictionaries in "FakturArray",
// the empty second block (slot 11) and the root dictionary `FakturDic` with
// the kind table, print formats and small lists. It gives out document
// Links and numbers, answers the lookups by Link and number, knows when a
// document is due, sorts its records in place and creates, copies and
// deletes documents. Used by the firm start, saving, the main timer, the
// document windows and every part that reads documents. No widgets here.

#include "contacts/SmallListValues.h"
#include "core/money/Money.h"
#include "core/record/Value.h"
#include "core/time/TimeBase.h"
#include "documents/FaktStruct.h"
#include "documents/FakturDuePass.h"
#include "documents/FakturArticles.h"
#include "framework/RecordStore.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace orv {

// A window or dialog that shows one document and holds its record index:
// it is told the new index after a sort or a deletion and is closed when
// its document is deleted. It registers itself with the store while open.
class FakturView {
public:
    virtual ~FakturView() = default;
    virtual Dict viewedFaktDic() const = 0;
    virtual void setF_pos(qint64 index) = 0;
    virtual void closeView() = 0;
    // Shows the document's lines again after they changed.
    virtual void redrawView() {}
};

// The sort keys of the document list (the value each compares).
enum FakturSortKey : int {
    kSortDatum = 0,
    kSortChangeTime,
    kSortLink,
    kSortDebug,
    kSortErledigt,
    kSortStatus,
    kSortFakturNr,
    kSortRechNr,
    kSortNetto,
    kSortGewinn,
    kSortZahlart,
    kSortKundenNr,
    kSortName,
    kSortRemark,
    kSortBegin,
    kSortEnde,
    kSortFaellig,
    kSortProjekt,
    kSortRemindTime,
    kSortOffen,
    kSortDataSize,
    kSortCreateTime,
    kSortMitarbeiter,
    kSortNumberOnly,
    kSortMwst,
    kSortRabProz,
    kSortKeyCount,
};

class ClFaktur : public RecordStore {
public:
    ClFaktur();
    static ClFaktur *adr4c();

    // ---- store (ClFaktur.cpp, FakturLoad.cpp) ----
    // Reads "Fakturierung": 0, the reader's negative result, or -1 for data
    // too old or records that do not fit their dictionaries.
    int loadData() override;
    // Before a save: with quit the working keys of documents and lines go.
    void clean(bool quit) override;
    // Reports (Master) a record count that differs from the dictionaries,
    // indexes out of range or used twice and dictionaries nobody uses.
    void consistencyCheck();

    qint64 count() const;
    FaktStruct &fakt(qint64 index);
    const FaktStruct &fakt(qint64 index) const;
    Dict faktDic(qint64 index) const;
    bool isDeleted(qint64 index) const;
    DayNumber dateOld(qint64 index, int kind) const;
    void setDateOld(qint64 index, int kind, DayNumber day);
    qint64 link(qint64 index) const;

    // The next document Link: this station in the top byte, one more than
    // the highest count of any station below. From 0xFF0000 on the user is
    // warned; at 0xFFFFFF no Link is left: -1 after the error box.
    qint64 calc_next_f_link();
    // "Changed", "ChangeTime", the list's unsaved flag, the verbose entry
    // and the sync mark for the other stations.
    void markFakturChanged(const Dict &faktDic);
    // Index of the record with the Link; 0 when there is none (with the
    // error box under Master or Debug).
    qint64 faktIdxForLink(qint64 link);
    // The last live document (not skipIndex) with the number, in the year
    // of its first date unless year is 0; -1 when none.
    qint64 searchFaktNr(qint64 number, bool showError, qint64 skipIndex, int year);
    // The first document not deleted that uses the payment method, with its
    // number and the year of its first date (the contacts ask before a
    // payment method is deleted).
    std::optional<ZahlartDocumentUse> documentUsingZahlart(qint64 zahlartLink);
    // The last live document (not skipIndex) with the invoice number whose
    // invoice or credit-note date lies in the year; -1 when none.
    qint64 checkRechNr(qint64 number, qint64 skipIndex, int year);
    bool isFakturDraft(qint64 index) const;
    // The first day the document was made any kind; 65535 when undated.
    static DayNumber earliestFormArtDate(const FaktStruct &record);
    // The calendar year of a day, remembered per day: numbering and sorting
    // ask it for every document.
    static int yearOfDay(DayNumber day);
    // The day of delivery a document states: its delivery note's day, else
    // its invoice day (a direct invoice delivers on it); 0 without either.
    static DayNumber deliveryDay(const FaktStruct &record);
    qint64 fakturBrutto(qint64 index, bool wantEuro) const;
    static qint64 getMwstBrutto(const Dict &faktDic, int slot);
    static void setMwstBrutto(const Dict &faktDic, int slot, qint64 amount);
    // The down payments ("AnzahlungArray", not deleted), in the document's currency.
    static qint64 sumAnzahlung(const Dict &faktDic);
    // What is still due on the document: its gross total less the down
    // payments received, in the document's currency. The paper, the
    // e-invoice, the payment code, the bank hand-over, the list's "Offen"
    // and the receivables all ask for this one amount.
    static qint64 amountDue(const FaktStruct &record, const Dict &faktDic);

    // ---- kinds, numbering, due states (FakturNumbers.cpp, FakturDue.cpp) ----
    Array formArtArray() const;
    // Document and invoice number of a document that has none yet.
    void assignFakturNumbers(qint64 index);
    // A number as it is printed and shown: while numbers restart each year
    // it carries the year it was given in ("12/26"), so two years' numbers
    // never read alike; as one sequence it stands bare ("12").
    struct PrintedNumber {
        qint64 number = 0;
        int year = 0; // the calendar year carried, 0 when printed bare
        QString text() const;
    };
    // The document number (its year: the one it was given in) and the invoice
    // number (its year: of the invoice day, a credit note's of its own day).
    // Every text that names a document's number takes it from these.
    static PrintedNumber faktNumber(const FaktStruct &record, const Dict &faktDic);
    // The year the document number belongs to (0 undated): the year it was
    // given in, else the year of the earliest date.
    static int faktNumberYear(const FaktStruct &record, const Dict &faktDic);
    // Keeps the number's year before an edit moves the earliest date into
    // another year; a number typed anew belongs to the edited dates' year.
    static void keepFaktNumberYear(const FaktStruct &before, const FaktStruct &after, const Dict &faktDic);
    static PrintedNumber rechNumber(const FaktStruct &record);
    // "12/26", "12", "Entwurf"; the invoice number shows nothing while 0.
    QString faktNrText(qint64 index) const;
    QString rechNrText(qint64 index) const;
    std::optional<Date> fakturDueDate(const Dict &faktDic, const FaktStruct &record, bool useCashDiscountTerm) const;
    // The first day of late-payment interest: the value date, else the
    // invoice date plus the payment term; none without either date.
    std::optional<DayNumber> interestStartDay(const Dict &faktDic, const FaktStruct &record) const;
    // True when the document needs action (due invoice, expired quote,
    // past reminder).
    bool isFakturDue(qint64 index) const;
    // The reminder times and value dates of the documents, brought up to
    // date, for a FakturDuePass over many documents.
    const FakturDueDates &dueDates() const;
    // The amount payable in the main currency; asks whether to deduct the
    // cash discount when the document grants one, the question naming what
    // is paid then (less the down payments, which the amount includes). A
    // credit note grants none: the firm pays it out as printed.
    qint64 faktZahlbetrag(qint64 index, const Dict &person);
    // Warns about a blocked contact (true) or a late payer (false).
    bool warnPersonStatus(const Dict &person) const;
    // Offers the recurring invoices that are due (firm start).
    void checkRecurringInvoices();

    // ---- sorting (FakturSort.cpp) ----
    // Negative, 0 or positive for a before, equal to or after b under the
    // current key and direction; 0 only for the same document.
    int compareFaktur(const FaktStruct &a, const FaktStruct &b) const;
    void sortFaktur(int key);
    // The list's column click: remembers the column and direction, sorts.
    // An unknown column leaves the order as it is.
    void sortByColumn(const QString &column, bool ascending);
    static int sortKeyForColumn(const QString &column);
    // Main timer step (every 250 ms): the deferred re-sort counts down while
    // no document dialog is open.
    void fakturSortTimer();
    qint64 sortDelay = 0;
    bool dialogIsOpen = false;

    // ---- creating, copying, deleting (FakturCreate.cpp) ----
    // A new record (copied from the templates when given), its dictionary
    // and, with newLink, a new Link and the state of a new draft. Index of
    // the record; -1 when the store cannot grow or no Link is left.
    qint64 newFaktur(const FaktStruct *templ, const Dict &templDic, bool newLink);
    // Takes the contact's addresses, terms, discount and texts; kind -1
    // lets the rules choose (a pure supplier gets a purchase order).
    void fillFakturFromPerson(qint64 index, const Dict &person, int kind, bool keepDiscount);
    // A new document's first line: the article the setting "StartArtklNr"
    // names, when it exists; letters take none.
    void insertStartArticle(qint64 index);
    // A draft copy; -1 when the user cancels.
    qint64 duplicateFaktur(qint64 index, bool askUndeliverable);
    // Marks the document deleted, or removes it for good when it is marked
    // already or markOnly is false. A document that holds an invoice number
    // or a booking is never removed: false after the error box.
    bool deleteFaktur(qint64 index, bool markOnly);
    // Tells every open document view its record's index.
    void repointFakturDialogs();
    void addView(FakturView *view);
    void removeView(FakturView *view);
    // A view brought to the front (a newly added one is in front too).
    void raiseView(FakturView *view);
    // The index of the document in the front view, the one that takes
    // articles from the article list; -1 when no document is shown.
    qint64 frontFaktur() const;

    // ---- lines (FakturLines.cpp) ----
    // Inserts an empty line at index (negative: at the end) and marks the
    // list changed; the index used.
    qint64 insertEmptyLine(const Array &lines, qint64 index);
    void removeLine(qint64 fPos, qint64 index);
    // Removes the lines at the indexes (of the list before any goes), the
    // document's period following the lines that stay.
    void removeLines(qint64 fPos, QList<qint64> indexes);
    // Moves the line so it stands before the old entry `to` (negative: at
    // the end) and redraws the document's open window.
    void moveLine(qint64 fPos, qint64 from, qint64 to);
    // The first line whose article has the article number; -1 when none.
    qint64 findLineByArtklNr(qint64 fPos, const QString &number) const;
    // "FaktBeginDate" and "FaktEndeDate" from the earliest begin and the
    // latest end of the dated lines; both removed when no line is dated.
    static void calcFakturPeriod(const Dict &faktDic);
    // The same for one line added to lines already counted: the period
    // widened by its dates, without a pass over the others.
    static void widenFakturPeriod(const Dict &faktDic, const Dict &line);
    // Redraws the open windows of the document.
    void redrawFaktur(const Dict &faktDic);
    // The article store as the documents see it.
    FakturArticles articles;

    // ---- inserting articles (InsertArticle.cpp) ----
    static constexpr Quantity kDefaultQuantity = -1;
    static constexpr Amount kLookUpPrice = -1;
    // What a caller asks of a new article line; the defaults look it all up.
    struct LineRequest {
        bool openEditor = false;
        qint64 index = -1; // negative: at the end
        Quantity quantity = kDefaultQuantity;
        Amount price = kLookUpPrice;
        std::optional<QString> text; // none: the article's description
        VatRate rate = -1;           // negative: the article's rate
        // The line carries no VAT, as for a VAT-exempt contact (an order
        // freed by the customer's VAT id); a looked-up price is then net.
        bool noVat = false;
    };
    // Inserts the article, or each member of a bundle whose members go on
    // lines of their own (all at the same index). The last line's result;
    // -1 without an article.
    qint64 insertArticle(qint64 fPos, const Dict &article, const LineRequest &request);
    // Inserts one line for the article: the line index, or -1 when the
    // document or the user refused it or the line editor was cancelled.
    qint64 insertArticleLine(qint64 fPos, const Dict &article, const LineRequest &request);
    // The line editor on a new line (set by the document window); true
    // when it ended with OK. A cancelled editor removes the line itself.
    std::function<bool(qint64 fPos, qint64 lineIndex)> openLineEditor;

    // ---- stock (LineStock.cpp) ----
    // Applies one stock mode (StockMode) to the line's article and to the
    // members of its bundle; the mode's result plus the members' results.
    qint64 updateLineStock(qint64 fPos, const Dict &line, Quantity factor, int mode, int depth);
    qint64 updateLinesStock(qint64 fPos, const Array &lines, Quantity factor, int mode, int depth);
    // Moves the goods of a delivery note or invoice out of stock, asking
    // first when a stock article is among the lines. Goods leave once per
    // chain of copies: after the delivery note it was copied from (or the
    // invoice) took them, a copy moves only what it holds beyond them.
    void askSubtractStock(qint64 fPos, const Array &lines);
    // Moves the goods of a purchase order or credit note into stock.
    void askAddStock(qint64 fPos, const Array &lines);
    // "Auftrag" and "Bestellt" of every article from the open orders; true
    // when report is set and an order can be completed from stock that
    // could not at the run before (so a goods receipt tells only of the
    // orders it made deliverable, once).
    bool recalcOrderedQuantities(bool report);
    // Orders the articles of the lines from their suppliers: one new purchase
    // order per supplier, each line with the pieces it moves. The new
    // documents' indexes in the order they were made.
    QList<qint64> purchaseOrdersFromLines(qint64 fPos, const Array &lines);
    // The fuel quantities the category mode adds up: heavy oil, light oil,
    // nitro, methanol, petroleum. The caller clears them before a run.
    std::array<Quantity, 5> oilQuantities{};

    // Appends a new draft whose dictionary is the one given.
    qint64 appendDocument(const Dict &faktDic);

    // Opens the window of the document (a copy made by duplicateFaktur);
    // set by the entry point.
    std::function<void(qint64 fPos)> openFakturWindow;
    // Period of the list's date filter.
    DayNumber periodStart = 0, periodEnd = kOpenEndDay;
    // True while the contact list makes serial letters from a draft.
    bool serialLetterActive = false;

protected:
    // A new store's state; its root needs none of the conversions of older data.
    void afterSetUp() override;

private:
    int sortKey_ = kSortDatum;
    bool ascending_ = false;
    // Removes record and dictionary for good.
    void removeFaktur(qint64 index);
    // An issued invoice or a booked document stays: its number is taken.
    bool removable(qint64 index) const;
    int loadConversions();
    void orderFromSupplier(const Dict &article, const Dict &line, Quantity q);
    void addServiceSums(qint64 fPos, const Dict &article, const Dict &line, Quantity q);
    // Supplier Link and purchase order made for it during one ordering run.
    QList<std::pair<qint64, qint64>> purchaseOrders_;
    QList<FakturView *> views_;
    mutable FakturDueDates dueDates_;
    // The Links of the customer orders the last recalculation found
    // completable from stock.
    QSet<qint64> completableOrders_;
};

// The store set up empty with fresh module state, as a firm start does
// through the table of data files.
void iniFakturStore();

// While an action that holds record indexes runs, the deferred re-sort
// waits: the boxes and editors it opens run the main timer, and a re-sort
// would move another document under the index the action goes on with.
class FakturSortHold {
public:
    explicit FakturSortHold(ClFaktur &store) : store_(store), was_(store.dialogIsOpen) { store.dialogIsOpen = true; }
    ~FakturSortHold() { store_.dialogIsOpen = was_; }
    FakturSortHold(const FakturSortHold &) = delete;
    FakturSortHold &operator=(const FakturSortHold &) = delete;

private:
    ClFaktur &store_;
    bool was_;
};

} // namespace orv
