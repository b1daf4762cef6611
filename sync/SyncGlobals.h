#pragma once
// The sync layer's share of the process-wide state: the peers the
// discovery found. Reset with `g`. (The open connections belong to the
// firm's station, ClSyncServer.)

#include "core/LayerState.h"
#include "core/record/Value.h"

namespace orv {

struct SyncGlobals {
    Array bonjourPeers; // discovered sync peers (made when discovery starts)
};

inline SyncGlobals &syncG() { return layerState<SyncGlobals>(); }

} // namespace orv
