#pragma once
// The documents in the network sync: each travels as its dictionary plus
// its 256-byte record (data code 0x30400, the record id its Link, the data
// base the "FileId" of "Fakturierung").

#include "sync/SyncReceive.h"

namespace orv {

class ChangedRecords;
class ClSyncServer;

// The documents' list of changed records.
ChangedRecords &changedFakturRecords();
// Sends the changed documents, the deleted ones first; the number sent.
qint64 sendChangedFaktur(ClSyncServer &station);
// Takes a document block or an answer to one.
int receiveFaktur(const SyncReceipt &r);

} // namespace orv
