#pragma once
// The booking list and, until the bookkeeping exists, the bookkeeping
// stores as far as the firm start, the main timer and saving need them:
// the data file "Buchungen" with store slots 0 (bookings, 96 bytes, growth
// 100), 3 (recurring bookings, 96 bytes, growth 100), 5 (accounts, 96
// bytes, growth 10), 6 (account groups, 256 bytes, growth 10) and 7 (fixed
// assets, 512 bytes, growth 20), the root dictionary with "BuchArray",
// "RegelArray", "KontoArray" and "ProfitArray" (the lists ClRegel, ClKonto
// and ClProfit are attached to it, ClAfa too), and the list's changed flag;
// plus the recalculation of its rows for the current period.

#include "bookkeeping/BuchStruct.h"
#include "framework/RecordStore.h"

namespace orv {

// The positions of the file's slots in the store (slotRecords, slotDesc).
inline constexpr int kBookingsSlot = 0;
inline constexpr int kAccountsSlot = 2;

class ClBuchung : public RecordStore {
public:
    ClBuchung();
    static ClBuchung *adr4c();

    // ---- the bookings (slot 0) and their dictionaries ("BuchArray") ----
    qint64 count() const;
    BuchStruct &buch(qint64 index);
    const BuchStruct &buch(qint64 index) const;
    Dict buchDic(qint64 index) const;
    // Appends a booking with the defaults (main currency, today within the
    // period, the first visible money and counter account and the counter
    // account's VAT rate) and makes it new: a Link, no number, created now,
    // marked changed. Its index, or -1 when there was no memory or no Link.
    qint64 newBuchung();
    // The highest count of the bookings' Links plus one, with the station;
    // -1 when the count is used up.
    qint64 newBuchungLink() const;
    // The number for a new booking of the year (preferences "NextBuchNr",
    // "BuchNr1NewYear").
    qint32 nextFreeBuchNr(int year) const;
    void setBuchungChanged(qint64 index);
    // The booking made last; bookings from documents take its accounts.
    BuchStruct lastBuchung{};

    // With 1 the rows are recalculated for the current period and redrawn.
    void calcDisp(int full);

    int calcDispCount() const { return calcDispCount_; }
    void resetCounts() { calcDispCount_ = 0; }
    // Deferred re-sort of the main timer (nothing deferred yet).
    void buchungSortTimer() {}

protected:
    void afterSetUp() override;

private:
    int calcDispCount_ = 0;
};

// The number of recurring bookings due in the month (1 to 12) of the year
// and not yet booked there. Until the recurring bookings exist none is due.
qint64 dueRegelCount(int month, int year);

} // namespace orv
