#pragma once
// The one-line description of the machine that opens every period of the
// protocol file and goes with crash reports, and its pieces.

#include <QString>

namespace orv {

// Version, model, processor, system, memory, screen, crash counts, dark
// mode, and the network role; ends with a line break.
QString systemInfoLine();

// "Unknown Model" / "Unknown CPU" when the machine does not say.
QString machineModel();
// Also sets `isIntel` of `g` when the name contains "Intel".
QString cpuName();
// "login@computer": this station's name in the protocol and towards peers.
QString userAtHost();

} // namespace orv
