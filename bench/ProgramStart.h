#pragma once
// The program's own start on a firm folder, as main() runs it, for the
// benchmarks that time what a user waits for after starting the program:
// a private home whose standard firm folder is the given one (the
// program's settings start empty), the process's clocks, and the report
// line with the time since the process started and its memory.

#include "bench/ProcessStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace orv::bench {

inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Milliseconds since the process started (to the kernel's clock ticks).
inline double sinceProcessStartMs()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command name in parentheses; the start time is the 22nd field.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = double(boot.tv_sec) * 1e3 + double(boot.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

inline void reportSinceStart(const char *what)
{
    std::printf("%-44s %7.0f ms from the process start (CPU %7.0f ms); %4.0f MiB (peak %4.0f MiB)\n", what,
                sinceProcessStartMs(), cpuMs(), statusMiB("VmRSS:"), statusMiB("VmHWM:"));
    std::fflush(stdout);
}

// A home of its own, kept while the result lives: the program's settings
// start empty and its standard firm folder ("Documents/Orvidan") is `firm`.
inline std::unique_ptr<QTemporaryDir> privateHomeFor(const QString &firm)
{
    auto home = std::make_unique<QTemporaryDir>();
    QDir(home->path()).mkpath(QStringLiteral("Documents"));
    QFile::link(QDir(firm).absolutePath(), home->path() + QStringLiteral("/Documents/Orvidan"));
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->path() + QStringLiteral("/.local/share")));
    qunsetenv("XDG_DOCUMENTS_DIR");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return home;
}

} // namespace orv::bench
