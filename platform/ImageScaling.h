#pragma once
// Contact and article pictures brought to the configured size.

#include <QImage>

namespace orv::platform {

// A square picture of size x size points with the image centred in it, its
// longer side spanning the square, over a transparent background. An image
// that already fits (and is at least 11 pixels each way) comes back as it
// is; a null image gives a null image.
QImage scaleImage(const QImage &image, double size);

} // namespace orv::platform
