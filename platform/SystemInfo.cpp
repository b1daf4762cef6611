/*
 * Answers questions about the machine from /proc, /sys, the user database, sysconf and Qt. Each
 * function stands alone and returns an empty or zero value, or a fallback, when its source has no
 * answer. Only the processor name is kept between calls.
 */
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

namespace orv::platform {

namespace {
QString firstLine(const QString &path)
{
    // A file that can't be opened counts as empty, which lets machineModel do without checks of
    // its own.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}
} // namespace

qint64 systemVersion() { return kLinuxSystemVersion; }

QString kernelRelease() { return QSysInfo::kernelVersion(); }

QString cpuName()
{
    // Determined once, at the first call; an empty result is kept as well.
    static const QString name = [] {
        // /proc files report a size of 0: read them whole, never by atEnd().
        QFile f(QStringLiteral("/proc/cpuinfo"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString &line : lines) {
            // The first match is enough, as the file repeats the entry for each logical processor.
            // "model name : X1" gives "X1".
            if (line.startsWith(QLatin1String("model name")))
                return line.mid(line.indexOf(u':') + 1).trimmed();
        }
        return QString();
    }();
    return name;
}

QString machineModel()
{
    const QString vendor = firstLine(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
    const QString product = firstLine(QStringLiteral("/sys/class/dmi/id/product_name"));
    // Trimming also removes the joining space when either part is empty.
    return (vendor + u' ' + product).trimmed();
}

QString loginName()
{
    // getpwuid returns static storage that a later call may overwrite, so the name is copied at
    // once.
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString computerName() { return QSysInfo::machineHostName(); }

qint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for an unknown value. 4194304 pages of 4096 bytes make 17179869184, which
    // needs the 64-bit product.
    return pages > 0 && size > 0 ? qint64(pages) * qint64(size) : 0;
}

QSizeF mainScreenSize()
{
    // The cast also yields null when no application object exists yet, so screens are queried only
    // under a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QSizeF(0, 0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->size()) : QSizeF(0, 0);
}

} // namespace orv::platform
