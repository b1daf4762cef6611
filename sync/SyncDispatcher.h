#pragma once
// Where an accepted connection hands what it received besides the
// handshake and pings: data blocks (`data` holds the record dictionary)
// and answers to this station's own blocks (`data` is null; the echoed
// `sendtime` names the send they answer). The result of a data block is
// sent back as the answer (the block's code plus the result), except
// SyncNoAnswer; the result of an answer is only checked to be SyncNoAnswer.
// The station without a dispatcher answers nothing: nothing synchronises.

#include "core/record/Value.h"
#include "sync/SyncBlock.h"

namespace orv {

class ClSyncServer;
class SyncConnection;

class SyncDispatcher {
public:
    virtual ~SyncDispatcher() = default;
    virtual int receiveSyncAll(SyncConnection &connection, const SyncBlockHeader &header, const Dict &data) = 0;
    // A record of the receive journal applied again at start, as received
    // from the station `sender`; no answer goes anywhere.
    virtual int replayRecord(ClSyncServer &station, qint64 sender, const SyncBlockHeader &header, const Dict &data)
    {
        (void)station, (void)sender, (void)header, (void)data;
        return SyncNoAnswer;
    }
};

} // namespace orv
