#pragma once
// The bicycle-trade bookings: the supplier invoices of the member dealers
// that the firm settles centrally. Each booking is a 512-byte `PexoStruct`
// in slot 8 beside its dictionary in "PexoArray"; both live in the data
// file "Pexo Buchungen" (kind 'Pexo', growth step 200). The store gives
// out and removes bookings, sorts them by the list's 22 sort codes,
// converts old files once ("Conv11_9_5_6") and takes the member data the
// contact editor hands over. Qt Core only; the list window views it. The
// store takes no part in the network's sync.

#include "bookkeeping/FixedTable.h"
#include "framework/RecordStore.h"
#include "modules/pexo/PexoStruct.h"

#include <QString>
#include <functional>

namespace orv {

using PexoRecords = FixedTable<PexoStruct, &PexoStruct::vDicIdx, &PexoStruct::setVDicIdx>;

// The sort codes of the list's columns (kept in the store descriptor).
enum PexoSortCode : int {
    kPexoSortKdNr = 0,
    kPexoSortChange,
    kPexoSortKundeGezahlt,
    kPexoSortLieferantBezahlt,
    kPexoSortKunde,
    kPexoSortSkontobetrag,
    kPexoSortSkonto,
    kPexoSortErstellung,
    kPexoSortRechDatum,
    kPexoSortValutaDatum,
    kPexoSortDruckDatum,
    kPexoSortRechNr,
    kPexoSortDtausDatum,
    kPexoSortLieferant,
    kPexoSortFiBu,
    kPexoSortBemerkung,
    kPexoSortOrt,
    kPexoSortZelm,
    kPexoSortBtRechNr,
    kPexoSortDzbDatum,
    kPexoSortStatus,
    kPexoSortRechStatus,
    kPexoSortCodes
};
// The column identifier of a sort code and back (-1: no such column).
QString pexoSortColumn(int code);
int pexoSortCodeOf(const QString &column);

class ClPexo : public RecordStore {
public:
    ClPexo();
    static ClPexo *adr4c();

    // Loads the file and converts it once; 0 or -1 (the reader reported it).
    int loadData() override;
    // Writes the file (after clean); 0 or -1. The changed flag stays set on failure.
    int save(bool keepOld);

    Dict root() const { return baseDic(); }
    PexoRecords table() const;
    qint64 count() const;
    PexoStruct &rec(qint64 index);
    const PexoStruct &rec(qint64 index) const;
    // The booking's dictionary; null outside the table.
    Dict pexoDic(qint64 index) const;
    StoreDesc &desc() const { return slotDesc(0); }

    // A new booking behind the others (created and invoiced today, in the
    // firm's currency) with an empty dictionary: its index, or -1 without memory.
    qint64 newPexoRecord();
    void removePexoRecord(qint64 index);
    // Sorts all bookings by the code in the store's direction and keeps the code.
    void sortPexoStore(int code);
    // -1, 0 or 1 by the store's sort code and direction.
    int comparePexoRecords(const PexoStruct &a, const PexoStruct &b) const;
    bool ascending() const { return !desc().sortDescending; }
    void setAscending(bool on) { desc().sortDescending = !on; }

    // The highest import batch number in the store (0 when empty).
    qint32 highestMailNr() const;

    // Module state beside the records (cleared at each firm start).
    QString pexoSelKundNr;      // the member or supplier of filter 1
    bool showErledigte = false; // done bookings shown too
    int debitKind = 0;          // 0 direct-debit authorisation, 1 debit order (DTAUS)
    // Redraws the list window after a change made elsewhere (set by the window).
    std::function<void()> redrawList;

protected:
    void afterSetUp() override;
};

// The discounted amount before conversion: gross less cash discount, the
// nearest hundredth with an exact half toward zero.
Amount pexoSkontoBetrag(const PexoStruct &r);
// The same in the firm's main currency.
Amount pexoDiscounted(const PexoStruct &r);
inline bool pexoIsOpen(const PexoStruct &r) { return !r.kunde_bezahlt(); }
inline bool pexoIsDone(const PexoStruct &r) { return r.kunde_bezahlt() && r.lief_bezahlt(); }

// For every booking of the customer number: the association number under
// "PexoZelm" (empty removes it) and the payment status under
// "PexoZahlStatus" (0 removes it); marks the list changed and redraws it.
void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus);

} // namespace orv
