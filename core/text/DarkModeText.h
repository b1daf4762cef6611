#pragma once
// Rich texts shown on a dark background: black or uncoloured text takes the
// system's text colour so that it stays readable; other colours stay.

#include "core/record/ValueKinds.h"

namespace orv {

AttrString darkModeText(const AttrString &text);

} // namespace orv
