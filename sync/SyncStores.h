#pragma once
// Every store of the firm in the network sync: the table of shared lists
// by data code, the dispatcher that hands a received block to its owner,
// the send pass over all stores in their fixed order, and the recount of
// what is still to be sent.

#include "core/record/Value.h"
#include "sync/ListSync.h"
#include "sync/SyncDispatcher.h"

#include <QList>
#include <vector>

namespace orv {

class ClSyncServer;

// The shared list of a data code (contacts and articles among them).
const SyncList *syncListForBef(quint32 bef);
// The data codes of the shared lists in the order a pass sends them: the
// order they are registered in, with each store's fixed records at their
// place among them (SyncList::recordsBefore).
std::vector<quint32> syncListCodes();

// The program's receiver of records.
class RecordDispatcher final : public SyncDispatcher {
public:
    int receiveSyncAll(SyncConnection &connection, const SyncBlockHeader &header, const Dict &data) override;
    int replayRecord(ClSyncServer &station, qint64 sender, const SyncBlockHeader &header, const Dict &data) override;
};
RecordDispatcher &recordDispatcher();

// One pass over all stores; the number of records sent.
qint64 sendAllStores(ClSyncServer &station);

// Recounts the partners' "Unsync" and sent counters over every store.
void recountAllStores(const Dict &stationPrefs, bool second);

// Throws away every pending change of every store: the records and list
// entries lose their sync marks ("ChangeSet", "SyncArray"), and the stores
// are marked changed so that they are saved and their lists recomputed.
void clearAllStoresSyncData();

} // namespace orv
