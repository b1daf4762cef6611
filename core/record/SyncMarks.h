#pragma once
// The per-record bookkeeping of synchronisation: which stations still have
// to receive a changed record ("ChangeSet"), which sends wait for an
// answer ("SyncArray"), and the per-partner counters of "ClientsArray".
// A firm that works alone (role 0) only stamps "ChangeTime".

#include "core/record/Value.h"

#include <QList>
#include <QSet>
#include <QString>

namespace orv {

// Set when the partners' counters changed; the main timer clears it and
// rebuilds the network menu.
extern bool syncCountsChanged;

// Marks a record changed for the other stations, all but leaveOutStation
// (0 = a local change, which also stamps "ChangeTime" with now).
void markChanged(const Dict &record, qint64 leaveOutStation);
// Withdraws a pending change; the partners' "Unsync" never drop below 0.
void clearChanged(const Dict &record);
// The records that got a change to send since the sender last took them,
// in that order: the sender keeps them in its stores' lists of changed
// records, so that a pass looks at those alone instead of at every record.
// One per open firm: it goes with the firm's stores.
struct PendingSyncRecords {
    QList<Dict> records;
    QSet<const void *> known;
};
PendingSyncRecords &pendingSyncRecords();
// Notes a record that has sync work (markChanged does it; so does whatever
// puts sync marks back into a record, such as a cancelled edit).
void notePendingSync(const Dict &record);
// The records noted since the last call.
QList<Dict> takePendingSync();
// Removes the sync keys (on copies and new records).
void clearSyncData(const Dict &record);
// True while the record has a change to send or a send not yet answered.
bool hasSyncData(const Dict &record);
// Stamps "LastSyncTime" of the partner and the last sync activity.
void setLastSyncTime(qint64 clientNo);
// "2,3[4]": the stations still to receive the record, then one "[n]" per
// send not yet answered (with its send time in Debug mode).
QString syncInfoText(const Dict &record);

} // namespace orv
