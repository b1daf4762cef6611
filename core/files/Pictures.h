#pragma once
// Pictures of contacts and articles kept as files in the data folder
// ("Personenbilder/P<Link>-A<index>.tiff", "Artikelbilder/A<Link>.tiff")
// when the preference "PicsOnDisk" is on. A record whose picture is on disk
// carries "PicOnDisk"; the loaded picture, scaled to "PicPixel", is kept in
// the record under "Image" as PNG data while the program runs.

#include "core/record/Containers.h"

#include <QImage>
#include <QString>
#include <functional>

namespace orv {

inline constexpr int kPersonPicture = 1; // any other kind: article

QString picturePath(int kind, qint64 link, qint64 index, bool create, const QString &extension);
QImage loadPicture(const Dict &record, int kind, qint64 link, qint64 index);
void savePicture(const Dict &record, const QImage &image, int kind, qint64 link, qint64 index);
void deletePicture(const Dict &record, int kind, qint64 link, qint64 index);
// The picture as PNG bytes (an address book's inline photo).
QByteArray pngBytes(const QImage &image);

} // namespace orv
