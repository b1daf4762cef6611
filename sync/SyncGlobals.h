#pragma once
// The sync layer's share of the process-wide state: the open connections
// and the peers the discovery found. Reset with `g`.

#include "core/LayerState.h"
#include "core/record/Value.h"

namespace orv {

struct SyncGlobals {
    Array connections = Array::make(); // open sync connections
    Array bonjourPeers;                // discovered sync peers (made when discovery starts)
};

inline SyncGlobals &syncG() { return layerState<SyncGlobals>(); }

} // namespace orv
