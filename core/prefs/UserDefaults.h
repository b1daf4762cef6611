#pragma once
// The machine-wide settings store of the program (the user defaults): the
// firm list, "UserDefDic", "ProgVersion" and the installation's data-file
// key and IV text. An INI file under the user's config folder.

#include <QSettings>
#include <QString>
#include <memory>

namespace orv {

QString userDefaultsPath(); // $XDG_CONFIG_HOME/orvidan/orvidan.ini
std::unique_ptr<QSettings> userDefaults();

} // namespace orv
