#pragma once
// The process-wide fields that only one upper layer reads live in that
// layer, in a small struct of their own reached through one accessor
// (`syncG()`, `listTiming()`, `controllerG()`); they are reset together
// with `g`, so a test or a new start finds them at their start values too.

namespace orv {

// Every layer state used so far goes back to its start values. Called by
// initGlobals() and resetProcessState().
void resetLayerStates();
void registerLayerStateReset(void (*reset)());

template <class State> State &layerState()
{
    static State state;
    static const bool registered = (registerLayerStateReset([] { state = State{}; }), true);
    (void)registered;
    return state;
}

} // namespace orv
