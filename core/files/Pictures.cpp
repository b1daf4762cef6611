/*
 * Moves pictures between a record and TIFF files in the data folder. The record's "PicOnDisk" flag
 * links the two: savePicture sets it once the file is written, loadPicture and deletePicture do
 * nothing on disk without it, and removing the file clears it. All three get the file's name from
 * picturePath, so the same kind, link and index must be passed each time. loadPicture also leaves
 * a scaled PNG copy in the record, which answers later calls.
 */
#include "core/files/Pictures.h"

#include "core/log/MessageList.h"

#include "core/Globals.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileOps.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "platform/ImageScaling.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace orv {

namespace {

const QString kImage = QStringLiteral("Image");
const QString kPicOnDisk = QStringLiteral("PicOnDisk");
const QString kTiff = QStringLiteral("tiff");

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Empty bytes stand for a failed encoding; savePicture tests for them before it replaces a
    // file.
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace

QString picturePath(int kind, qint64 link, qint64 index, bool create, const QString &extension)
{
    // Numbers are written in hexadecimal: link 31 with index 2 gives "P1F-A2.tiff", and article
    // 255 gives "AFF.tiff". The index has no part in an article's name. A change here would cut
    // records off from files already saved.
    if (kind == kPersonPicture)
        return subFolder(g.dataFolder, QStringLiteral("Personenbilder"), create) +
               fmt("P%lX-A%ld.%@", link, index, extension);
    return subFolder(g.dataFolder, QStringLiteral("Artikelbilder"), create) + fmt("A%lX.%@", link, extension);
}

QImage loadPicture(const Dict &record, int kind, qint64 link, qint64 index)
{
    if (dicHas(record, kImage))
        return QImage::fromData(dicObject(record, kImage).toData());
    if (!dicBool(record, kPicOnDisk))
        return QImage();
    QImageReader reader(picturePath(kind, link, index, false, kTiff));
    const QImage image = reader.read();
    // A failed read stores nothing in the record, so the next call tries the file again.
    if (image.isNull())
        return image;
    // The caller that causes the read gets the picture in the file's own size; the record keeps
    // just the scaled copy.
    const QImage scaled = platform::scaleImage(image, double(prefLong(QStringLiteral("PicPixel"), 128)));
    setDicValue(record, kImage, Value(encoded(scaled, "png")));
    return image;
}

void savePicture(const Dict &record, const QImage &image, int kind, qint64 link, qint64 index)
{
    if (!prefBool(QStringLiteral("PicsOnDisk"), false))
        return;
    // A null image means the record has no picture any more, so its file goes and the flag with
    // it.
    if (image.isNull()) {
        if (dicBool(record, kPicOnDisk)) {
            QFile::remove(picturePath(kind, link, index, false, kTiff));
            setDicBool(record, kPicOnDisk, false);
        }
        return;
    }
    const QString path = picturePath(kind, link, index, true, kTiff);
    const QByteArray tiff = encoded(image, "tiff");
    // The flag is set only after the file is in place. On failure it keeps its former value, so a
    // picture saved earlier is still found.
    if (!tiff.isEmpty() && replaceFileAtomically(path, tiff) == 0) {
        setDicBool(record, kPicOnDisk, true);
        return;
    }
    const QString line = fmt("Das Bild (%@) konnte nicht auf der Disk gespeichert werden", path);
    protocolError("%@", line);
    errList(line);
}

void deletePicture(const Dict &record, int kind, qint64 link, qint64 index)
{
    // The preference isn't asked here, unlike in savePicture: files written while it was on are
    // still removed after it is turned off.
    if (!dicBool(record, kPicOnDisk))
        return;
    QFile::remove(picturePath(kind, link, index, false, kTiff));
    setDicBool(record, kPicOnDisk, false);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A null image writes nothing, so the result is then empty.
    image.save(&buffer, "PNG");
    return out;
}

} // namespace orv
