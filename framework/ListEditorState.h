#pragma once
// The small lists that a modal list editor has open. While the user edits
// one, its entries are half-done (Cancel puts the old ones back), so the
// network sync sends none of them until the editor closes.

#include "core/record/Value.h"

namespace orv {

void setListOpenInEditor(const Array &entries, bool open);
bool isListOpenInEditor(const Array &entries);

} // namespace orv
