#pragma once
// One stored picture made anew from its TIFF form (Qt's image plugins).

#include <QByteArray>

namespace orv {

// The picture's bytes decoded, written as TIFF, read back and stored as
// PNG; empty when the bytes are no picture (the caller keeps them). Without
// a TIFF plugin the decoded picture is stored as PNG directly.
QByteArray reencodedPicture(const QByteArray &bytes);

} // namespace orv
