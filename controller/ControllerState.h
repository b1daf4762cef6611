#pragma once
// The main controller's share of the process-wide state: the address book
// the first start offers to import from. Reset with `g`.

#include "core/LayerState.h"

class QObject;

namespace orv {

struct ControllerState {
    QObject *addressBook = nullptr;
};

inline ControllerState &controllerG() { return layerState<ControllerState>(); }

} // namespace orv
