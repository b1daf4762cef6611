#pragma once
// The bicycle-trade module's store as far as the core needs it until the
// module itself exists: its store slot, its root dictionary with
// "PexoArray", its data file "Pexo Buchungen", and the member update that
// the contact editor calls. The list window comes with the module.

#include "framework/RecordStore.h"

#include <QByteArray>
#include <QString>

namespace orv {

class ClPexo : public RecordStore {
public:
    ClPexo();
    static ClPexo &shared();

    void setFilepath(const QString &path) { path_ = path; }
    const QString &filepath() const { return path_; }
    // Reads the file into store slot 8 and the root dictionary; 0 or -1.
    int load();
    // Writes the file (after clean); 0 or -1. The changed flag stays set on failure.
    int save(bool keepOld);
    // Prepares the store for saving: working keys are removed at quit.
    void clean(bool quit);

    Dict root() const { return baseDic(); }
    QByteArray &records() { return records_; }

    qint64 filter = 0;     // 1: the bookings of the member pexoSelKundNr
    QString pexoSelKundNr; // set by a click in the contact list

private:
    friend void iniPexoStore();
    QString path_;
    QByteArray records_;
};

// Sets up store slot 8 (512-byte records, growth 200, 'Pexo') and a new
// root dictionary with an empty "PexoArray"; at every firm start.
void iniPexoStore();

// For every booking of the customer number: the member number under
// "PexoVerbandNr" and the payment status under "PexoZahlStatus"; marks the
// list changed.
void updatePexoMember(const QString &kundNr, const QString &verbandNr, qint64 rechStatus);

} // namespace orv
