#pragma once
// The main controller's share of the process-wide state: whether a sync
// pass ran since the last save, and the address book the first start offers
// to import from. Reset with `g`.

#include "core/LayerState.h"

class QObject;

namespace orv {

struct ControllerState {
    bool syncedSinceSave = false;
    QObject *addressBook = nullptr;
};

inline ControllerState &controllerG() { return layerState<ControllerState>(); }

} // namespace orv
