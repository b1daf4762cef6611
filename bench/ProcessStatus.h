#pragma once
// The memory figures of this process from /proc/self/status, for the
// benchmarks that report them.

#include <QByteArray>
#include <QFile>
#include <cstring>

namespace orv::bench {

// A line of /proc/self/status in bytes ("VmHWM:", "VmRSS:"); 0 where unknown.
inline qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

inline double statusMiB(const char *key) { return double(statusBytes(key)) / (1024.0 * 1024.0); }

} // namespace orv::bench
