#pragma once
// The documents in the network sync: each travels as its dictionary plus
// its 256-byte record (data code 0x30400, the record id its Link, the data
// base the "FileId" of "Fakturierung").

#include "sync/SyncReceive.h"

namespace orv {

class ClSyncServer;

// Sends the changed documents whose deleted state is `deleted`; the number sent.
qint64 sendChangedFaktur(ClSyncServer &station, bool deleted);
// Takes a document block or an answer to one.
int receiveFaktur(const SyncReceipt &r);

} // namespace orv
