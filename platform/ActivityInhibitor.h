#pragma once
// Keeps the system from idling the program while it serves a network: on
// Linux an "idle" block inhibitor of systemd-logind, held as a file
// descriptor. Where there is no system bus or no logind, begin() does
// nothing and says so. Tests install an inhibitor of their own.

#include <QString>

namespace orv::platform {

class ActivityInhibitor {
public:
    virtual ~ActivityInhibitor() = default;
    // Takes the inhibitor; false when the system has none to give.
    virtual bool begin(const QString &reason) = 0;
    virtual void end() = 0;
};

ActivityInhibitor &activityInhibitor();
// Installs an inhibitor (not owned); nullptr goes back to logind's.
void setActivityInhibitor(ActivityInhibitor *inhibitor);

} // namespace orv::platform
