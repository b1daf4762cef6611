#pragma once
// The per-record bookkeeping of synchronisation: which stations still have
// to receive a changed record ("ChangeSet") and which sends wait for an
// answer ("SyncArray"). A firm that works alone only stamps "ChangeTime";
// the network part fills in the rest.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// Marks a record changed for the other stations; with station 0 it also
// stamps "ChangeTime" with now.
void markChanged(const Dict &record, qint64 leaveOutStation);
// Withdraws a pending change.
void clearChanged(const Dict &record);
// Removes the sync keys (on copies and new records).
void clearSyncData(const Dict &record);
// True while the record has a change to send or a send not yet answered.
bool hasSyncData(const Dict &record);
// Short text of the record's sync state for the lists' "ChangeTime" column.
QString syncInfoText(const Dict &record);

} // namespace orv
