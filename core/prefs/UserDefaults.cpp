/*
 * Opens the user's INI file; each call creates a new QSettings object, which belongs to the
 * caller.
 */
#include "core/prefs/UserDefaults.h"

#include <QStandardPaths>

namespace orv {

QString userDefaultsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvidan/orvidan.ini");
}

std::unique_ptr<QSettings> userDefaults()
{
    return std::make_unique<QSettings>(userDefaultsPath(), QSettings::IniFormat);
}

} // namespace orv
