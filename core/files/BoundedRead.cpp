#include "core/files/BoundedRead.h"

#include <algorithm>

namespace orv {

QByteArray readUpTo(QIODevice &device, qint64 limit)
{
    QByteArray bytes;
    // A file that grew since it was looked at is read on, piece by piece,
    // until its end or one byte past the limit.
    while (bytes.size() <= limit) {
        const qint64 want = std::clamp<qint64>(device.bytesAvailable(), 1, limit + 1 - bytes.size());
        const QByteArray piece = device.read(want);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

} // namespace orv
