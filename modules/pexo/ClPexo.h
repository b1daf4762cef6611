#pragma once
// The bicycle-trade module's store as far as the core needs it until the
// module itself exists: its data file "Pexo Buchungen" with store slot 8
// (512-byte records, growth 200, kind 'Pexo'), its root dictionary with
// "PexoArray", and the member update that
// the contact editor calls. The list window comes with the module.

#include "framework/RecordStore.h"

#include <QString>

namespace orv {

class ClPexo : public RecordStore {
public:
    ClPexo();
    static ClPexo *adr4c();

    // Writes the file (after clean); 0 or -1. The changed flag stays set on failure.
    int save(bool keepOld);

    Dict root() const { return baseDic(); }
    QByteArray &records() { return slotRecords(0); }

    qint64 filter = 0;     // 1: the bookings of the member pexoSelKundNr
    QString pexoSelKundNr; // set by a click in the contact list
};

// For every booking of the customer number: the member number under
// "PexoVerbandNr" and the payment status under "PexoZahlStatus"; marks the
// list changed.
void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus);

} // namespace orv
