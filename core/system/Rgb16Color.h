#pragma once
// Colours stored in old fixed records as three 16-bit components.

#include "core/record/ValueKinds.h"

namespace orv {

// Red, green, blue each / 65535 (single precision), alpha 1.
Color colorOfRGB16(const quint16 rgb[3]);

} // namespace orv
