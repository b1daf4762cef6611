/*
 * Scales 16-bit colour components to 0 to 1; 65535 gives exactly 1.0.
 */
#include "core/system/Rgb16Color.h"

namespace orv {

Color colorOfRGB16(const quint16 rgb[3])
{
    return Color::rgba(double(float(rgb[0]) / 65535.0f), double(float(rgb[1]) / 65535.0f),
                       double(float(rgb[2]) / 65535.0f), 1.0);
}

} // namespace orv
