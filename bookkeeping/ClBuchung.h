#pragma once
// The booking list and, until the bookkeeping exists, the bookkeeping
// stores as far as the firm start, the main timer and saving need them:
// store slots 0 (bookings), 3 (recurring bookings), 5 (accounts), 6
// (account groups) and 7 (fixed assets), the root dictionary of the data
// file "Buchungen" with "BuchArray", "RegelArray", "KontoArray" and
// "ProfitArray", and the list's changed flag; plus the recalculation of
// its rows for the current period.

#include "framework/RecordStore.h"

#include <QByteArray>
#include <QString>

namespace orv {

class ClBuchung : public RecordStore {
public:
    ClBuchung();
    static ClBuchung *adr4c();

    // With 1 the rows are recalculated for the current period and redrawn.
    void calcDisp(int full);

    int calcDispCount() const { return calcDispCount_; }
    void resetCounts() { calcDispCount_ = 0; }

    void setFilepath(const QString &path) { path_ = path; }
    const QString &filepath() const { return path_; }
    // Reads "Buchungen" into its five stores and the root; 0 or -1 (after the message).
    int load();
    // Prepares the bookkeeping stores for saving.
    void clean(bool quit);
    // Deferred re-sort of the main timer (nothing deferred yet).
    void buchungSortTimer() {}

private:
    friend void iniBuchungStore();
    friend void iniKontoStore();
    friend void iniKontengruppeStore();
    friend void iniAfaStore();
    int calcDispCount_ = 0;
    QString path_;
    QByteArray buchungen_, regeln_, konten_, gruppen_, afa_;
};

// The store set-ups of every firm start, in this order: bookings and
// recurring bookings (slots 0 and 3, 96 bytes, growth 100, 'QelB', and a
// new root with "BuchArray" and "RegelArray"), accounts (slot 5, 96 bytes,
// growth 10, "KontoArray"), account groups (slot 6, 256 bytes, growth 10,
// "ProfitArray"), fixed assets (slot 7, 512 bytes, growth 20).
void iniBuchungStore();
void iniKontoStore();
void iniKontengruppeStore();
void iniAfaStore();

// The number of recurring bookings due in the month (1 to 12) of the year
// and not yet booked there. Until the recurring bookings exist none is due.
qint64 dueRegelCount(int month, int year);

} // namespace orv
