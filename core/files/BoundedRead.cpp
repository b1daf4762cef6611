#include "core/files/BoundedRead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

std::optional<QByteArray> readFileUpTo(const QString &path, qint64 limit, qint64 expected)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(std::clamp<qint64>(expected, 0, limit) + 1, Qt::Uninitialized);
    qint64 have = 0;
    // A file that grew since it was looked at is read on until its end or
    // one byte past the limit; a read error ends it as with a device.
    while (have <= limit) {
        if (have == bytes.size())
            bytes.resize(std::min<qint64>(limit + 1, bytes.size() * 2));
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += n;
    }
    ::close(fd);
    bytes.truncate(have);
    return bytes;
}

} // namespace orv
