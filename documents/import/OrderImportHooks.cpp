/*
 * Gives all callers the hooks kept in the layer state.
 */
#include "documents/import/OrderImportHooks.h"

#include "core/LayerState.h"

namespace orv {

OrderImportHooks &orderImportHooks() { return layerState<OrderImportHooks>(); }

} // namespace orv
