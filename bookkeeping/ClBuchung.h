#pragma once
// The bookkeeping data file "Buchungen" and its two tables of bookings:
// the journal (store slot 0) and the recurring rules (slot 3), both
// `BuchStruct` records beside their dictionaries ("BuchArray",
// "RegelArray"). The file also carries the accounts (slot 5, `ClKonto`),
// the account groups (slot 6, `ClProfit`) and the fixed assets (slot 7,
// `ClAfa`), which are lists attached to this store and saved with it.
//
// The store gives out bookings, Links and booking numbers, marks changes
// for the other stations, deletes softly or for good, sorts (the whole
// table, one moved record, or deferred from the main timer) and answers
// the small lookups of every bookkeeping part: the accounts of a booking,
// its gross amount for display, search by number, the period test.
// Qt Core only; the windows view it.

#include "bookkeeping/BuchStruct.h"
#include "bookkeeping/FixedTable.h"
#include "core/money/Currency.h"
#include "core/money/Money.h"
#include "framework/RecordStore.h"

#include <functional>

namespace orv {

// The positions of the file's slots in the store (slotRecords, slotDesc).
inline constexpr int kBookingsSlot = 0;
inline constexpr int kRulesSlot = 1;
inline constexpr int kAccountsSlot = 2;
inline constexpr int kGroupsSlot = 3;
inline constexpr int kAssetsSlot = 4;

// Which of the two booking tables an operation works on.
enum class BuchTable { Buchungen, Regeln };

// The sort keys of the journal and the rules list.
enum BuchSortKey : int {
    kBuchSortDatum = 0,
    kBuchSortChangeTime = 1,
    kBuchSortLink = 2,
    kBuchSortName = 3,
    kBuchSortBrutto = 4,
    kBuchSortVon = 5,
    kBuchSortHaushalt = 6,
    kBuchSortNach = 7,
    kBuchSortMwst = 8,
    kBuchSortNr = 9,
    kBuchSortInterval = 10,
    kBuchSortSaldo = 11,
    kBuchSortRemindTime = 12,
    kBuchSortLastBooked = 13,
    kBuchSortCreateTime = 14,
    kBuchSortRemark = 15,
    kBuchSortAnteile = 16,
    kBuchSortKurs = 17,
};

using BuchRecords = FixedTable<BuchStruct, &BuchStruct::dicIdx, &BuchStruct::setDicIdx, &BuchStruct::b_link>;

class ClBuchung : public RecordStore {
public:
    ClBuchung();
    static ClBuchung *adr4c();

    // Reads "Buchungen": 0, the reader's failure, or -1 for data older than
    // 12.0 (after the box). Purges deleted records outside a network, runs
    // the conversions of older data and computes balances and profit figures.
    int loadData() override;
    // Marks the conversions of older data as done (data made by this
    // program, such as a new firm's).
    void markConverted();
    // Reports (Master) records and dictionaries that do not fit together.
    void consistencyCheck();

    // ---- the two tables ----
    BuchRecords table(BuchTable t = BuchTable::Buchungen);
    qint64 count(BuchTable t = BuchTable::Buchungen) const;
    BuchStruct &buch(qint64 index, BuchTable t = BuchTable::Buchungen);
    const BuchStruct &buch(qint64 index, BuchTable t = BuchTable::Buchungen) const;
    // The record's dictionary; null outside the table.
    Dict buchDic(qint64 index, BuchTable t = BuchTable::Buchungen) const;

    // Appends a booking (or rule): a copy of source and sourceDic (without
    // sync data) when given, else the defaults (main currency, today within
    // the period, the first visible money and counter account and that
    // account's VAT rate). With makeNew it becomes a new record: a Link, no
    // number, no document, created now by the current employee, marked
    // changed. Its index, or -1 when there was no memory or no Link.
    qint64 newBuchung(const BuchStruct *source = nullptr, const Dict &sourceDic = Dict(), bool makeNew = true,
                      BuchTable t = BuchTable::Buchungen);
    // The next Link of the table; -1 when the 24-bit count is used up.
    qint64 newBuchungLink(BuchTable t = BuchTable::Buchungen) const;
    // Many new bookings in a row (an import): between begin and end the
    // highest Link of the bookings is read once and then kept, so that a new
    // booking costs no pass over all of them. Nothing but newBuchung may add
    // bookings meanwhile.
    void beginLinkBatch();
    void endLinkBatch() { batchHighestLink_ = -1; }
    // The number for a new booking of the year (preferences "NextBuchNr",
    // "BuchNr1NewYear"); deleted bookings never block a number.
    qint32 nextFreeBuchNr(int year) const;
    void setBuchungChanged(qint64 index, BuchTable t = BuchTable::Buchungen);
    // Soft: marks the record deleted (kept until the next load). Hard, or a
    // record already deleted: removes it and its dictionary for good.
    void deleteBuchung(qint64 index, bool soft, BuchTable t = BuchTable::Buchungen);

    // ---- sorting (BuchungSort.cpp) ----
    // -1 or +1 by the table's sort key and direction, then day and number;
    // never 0 for two different records. Works on the table last named by
    // sortBuchungen or resortBuchung.
    int cmpBuchung(const BuchStruct &a, const BuchStruct &b) const;
    // Sorts the whole table by the key; the direction is the table's own.
    void sortBuchungen(BuchTable t, int key);
    void setSortDescending(BuchTable t, bool descending);
    // Moves one record to its sorted place among the others and leaves it
    // in lastBuchung; its new index.
    qint64 resortBuchung(BuchTable t, qint64 index);
    // Main timer step (250 ms): the deferred sort of the journal counts
    // down while the booking editor is not open.
    void buchungSortTimer();
    qint64 sortCountdown = 0;
    bool editorOpen = false;

    // ---- lookups ----
    // The index of the booking's money (counter) account in the account
    // table; -1 when no account has its Link. Nothing is changed: the
    // windows show such a booking with "!Konto fehlt!".
    qint64 geldKontoIdxForBuchung(const BuchStruct &b) const;
    qint64 gegenKontoIdxForBuchung(const BuchStruct &b) const;
    // The gross amount in the main currency (halved for a household
    // booking while "Brutto Haushalt" is on).
    Amount buchBruttoDisp(const BuchStruct &b) const;
    // buchBruttoDisp with the settings it reads read once, for a run over
    // many bookings: a preference looked up per booking costs more than
    // the rest of a number search's work.
    struct GrossShown {
        bool halveHousehold = false;
        bool mainIsEuro = true;
        Amount of(const BuchStruct &b) const
        {
            Amount gross = b.wert_brutto();
            if (b.haushalt() && halveHousehold)
                gross /= 2;
            return convertCurrency(gross, b.euro(), mainIsEuro);
        }
    };
    static GrossShown grossShown();
    // The last live booking (not skip) with the number, in the year unless
    // 0; -1 when none, after the box when tell is set.
    qint64 searchBuchNr(qint32 number, bool tell, qint64 skip, int year) const;
    // Whether the booking's day lies in periodStart..periodEnd (inclusive).
    bool isBuchungInZeitraum(qint64 index) const;
    DayNumber periodStart = 0;
    DayNumber periodEnd = 0;

    // Counts every change of the tables' order or size (sorts, moves, new
    // and removed records), so that a list can tell its rows still stand.
    quint64 layoutVersion = 0;

    // The booking saved or moved last; bookings from documents take its
    // accounts and day.
    BuchStruct lastBuchung{};
    // The `saldo` fields hold valid running balances.
    bool balanceValid = false;

    // With 1 the rows are recalculated for the current period and redrawn
    // (by the journal window, through redrawList).
    void calcDisp(int full);
    std::function<void()> redrawList;
    int calcDispCount() const { return calcDispCount_; }
    void resetCounts() { calcDispCount_ = 0; }

protected:
    void afterSetUp() override;

private:
    int loadConversions();
    void purgeDeleted();
    BuchTable sortTable_ = BuchTable::Buchungen;
    int calcDispCount_ = 0;
    qint64 batchHighestLink_ = -1; // the kept highest Link count of a batch, or -1
};

// The number of recurring bookings due in the month (1 to 12) of the year
// and not yet booked there (RegelBooking.cpp).
qint64 dueRegelCount(int month, int year);

} // namespace orv
