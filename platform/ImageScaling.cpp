/*
 * Draws an image centred on a transparent square canvas of the requested size, or hands back null
 * or the unchanged image where nothing needs drawing.
 */
#include "platform/ImageScaling.h"

#include <QPainter>
#include <cmath>

namespace orv::platform {

QImage scaleImage(const QImage &image, double size)
{
    if (image.isNull() || size <= 0)
        return QImage();
    const int ph = image.height(), pw = image.width();
    // An image returned here keeps its own shape and isn't padded to a square. One under 11 pixels
    // in either direction is drawn below even if it fits.
    if (size >= ph && size >= pw && ph >= 11 && pw >= 11)
        return image;
    // The image's pixels per point; the result has one pixel per point.
    const double r = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // The ratio r cancels out in w and h: 200 x 100 pixels at size 50 give w = 50 and h = 25,
    // drawn 12.5 down from the top.
    const double f = r * size / double(qMax(ph, pw));
    const double w = pw / r * f, h = ph / r * f;
    const int side = int(std::lround(size));
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF((size - w) / 2.0, (size - h) / 2.0, w, h), image);
    painter.end();
    return out;
}

} // namespace orv::platform
