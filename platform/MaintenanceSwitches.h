#pragma once
// The maintenance switches "Master", "Debug" and "ShowDeleted": booleans in
// a small INI file that any program of the user can read and write,
// $XDG_CONFIG_HOME/orvidan/maintenance.ini (normally ~/.config/...), in its
// [General] section. The file is read again only when it changed.

#include <QString>

namespace orv::platform {

struct MaintenanceSwitches {
    bool master = false;
    bool debug = false;
    bool showDeleted = false;
};

QString maintenanceSwitchesPath();
MaintenanceSwitches readMaintenanceSwitches();

} // namespace orv::platform
