/*
 * Reads three switches from the user's INI file and keeps them in function statics, along with the
 * path, time and size they were read at. A call with all three unchanged returns the kept values
 * without parsing.
 */
#include "platform/MaintenanceSwitches.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orv::platform {

QString maintenanceSwitchesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvidan/maintenance.ini");
}

MaintenanceSwitches readMaintenanceSwitches()
{
    // Asked on every timer tick: keep the last reading while the file is unchanged.
    static QString cachedPath;
    static QDateTime cachedTime;
    static qint64 cachedSize = -1;
    static MaintenanceSwitches cached;

    const QString path = maintenanceSwitchesPath();
    const QFileInfo info(path);
    if (!info.exists()) {
        // Forgetting the path makes a file that reappears count as changed, even with its old time
        // and size; until then all switches are off.
        cachedPath.clear();
        cached = {};
        return cached;
    }
    // Size backs up the time stamp: turning "true" into "false" adds a byte, so it shows even
    // within the same clock tick.
    if (path == cachedPath && info.lastModified() == cachedTime && info.size() == cachedSize)
        return cached;
    QSettings s(path, QSettings::IniFormat);
    cached.master = s.value(QStringLiteral("Master"), false).toBool();
    cached.debug = s.value(QStringLiteral("Debug"), false).toBool();
    cached.showDeleted = s.value(QStringLiteral("ShowDeleted"), false).toBool();
    cachedPath = path;
    cachedTime = info.lastModified();
    cachedSize = info.size();
    return cached;
}

} // namespace orv::platform
