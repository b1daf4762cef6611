#pragma once
// The program's reactions to the system's power messages: the sleep query
// (refused within 300 s of sync activity), the sleep announcement (sync
// connections and discovery stop, then a 2 s pause) and the wake
// announcement (both start again). The platform layer turns the desktop's
// power signals into these messages.

#include "core/time/TimeBase.h"

#include <QtGlobal>

namespace orv {

class DiscoveryService;

enum class PowerMessage : quint32 {
    CanSystemSleep = 0xE0000270,
    SystemWillSleep = 0xE0000280,
    SystemHasPoweredOn = 0xE0000300,
};

enum class PowerAnswer { Allow, Deny, None };

// True while a sleep must be refused: less than 300 s after the last sync activity.
bool sleepRefused(Seconds1904 now, Seconds1904 lastSyncActivity);

// The handler; `bonjour` is the discovery object of the application (may be null).
PowerAnswer powerCallback(PowerMessage message, DiscoveryService *bonjour);

} // namespace orv
