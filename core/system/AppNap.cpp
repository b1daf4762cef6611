#include "core/system/AppNap.h"

#include "core/log/Protocol.h"
#include "platform/ActivityInhibitor.h"

namespace orv {

namespace {
bool held = false;
}

void setAppNapDisabled(bool disabled)
{
    if (disabled == held)
        return;
    if (disabled) {
        // Where the system cannot inhibit idling there is nothing to hold;
        // the flag still counts as set so that the state stays one.
        platform::activityInhibitor().begin(QStringLiteral("Realtime Communication"));
        held = true;
        protocolLog("disableAppNap");
    } else {
        platform::activityInhibitor().end();
        held = false;
        protocolLog("enableAppNap");
    }
}

bool appNapDisabled() { return held; }

} // namespace orv
