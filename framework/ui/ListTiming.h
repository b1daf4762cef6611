#pragma once
// The list windows' share of the process-wide state: when the running
// recalculation of a list began (for its protocol line). Reset with `g`.

#include "core/LayerState.h"

#include <QtGlobal>

namespace orv {

struct ListTiming {
    qint64 calcDispStart_ms = 0; // msTimer at the start of calcDisp, 0 outside it
};

inline ListTiming &listTiming() { return layerState<ListTiming>(); }

} // namespace orv
