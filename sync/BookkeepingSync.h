#pragma once
// The bookkeeping tables in the network sync: bookings (0x30100), recurring
// bookings (0x30600), accounts (0x30110), account groups (0x30120) and
// fixed assets (0x30130). Each travels as its dictionary plus its fixed
// record; all of them belong to the data base of the file "Buchungen".

#include "sync/SyncReceive.h"

namespace orv {

class ChangedRecords;
class ClSyncServer;

// The lists of changed bookings (rules: recurring bookings).
ChangedRecords &changedBookingRecords(bool rules);
// Send the changed bookings and recurring bookings, the deleted ones first.
qint64 sendSyncBuchungen(ClSyncServer &station);
qint64 sendSyncRegeln(ClSyncServer &station);
qint64 sendSyncAfa(ClSyncServer &station);
qint64 sendSyncKonten(ClSyncServer &station);
qint64 sendSyncKontengruppen(ClSyncServer &station);

// Bookings and rules share one receiver; `rule` chooses the table.
int receiveBuchung(const SyncReceipt &r, bool rule);
int receiveAfa(const SyncReceipt &r);
int receiveKonto(const SyncReceipt &r);
int receiveKontengruppe(const SyncReceipt &r);

} // namespace orv
