#pragma once
// One system beep. The application object installs the desktop's bell;
// without it a terminal bell goes to a console, and tests count beeps.

#include <functional>

namespace orv::platform {

void beep();
// nullptr goes back to the terminal bell.
void setBeeper(std::function<void()> beeper);

} // namespace orv::platform
