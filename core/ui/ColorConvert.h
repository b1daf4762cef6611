#pragma once
// Between the record model's colours and Qt's: symbolic system colours
// take the palette's current value, so they follow the desktop's
// appearance.

#include "core/record/ValueKinds.h"

#include <QColor>

namespace orv {

QColor toQColor(const Color &color);
Color fromQColor(const QColor &color);

} // namespace orv
