/*
 * Decodes a picture and writes it anew as PNG, by way of TIFF where Qt can write that format.
 */
#include "controller/PictureReencode.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace orv {

namespace {
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A failed write gives empty bytes, not the part already written.
    return writer.write(image) ? out : QByteArray();
}
} // namespace

QByteArray reencodedPicture(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        const QImage fromTiff = QImage::fromData(encode(image, "tiff"), "TIFF");
        // If writing or reading the TIFF failed, the image decoded first is kept and still becomes
        // a PNG.
        if (!fromTiff.isNull())
            image = fromTiff;
    }
    return encode(image, "png");
}

} // namespace orv
