#pragma once
// The progress window as an import's progress: a determinate bar with a
// cancel button, advanced at most every 100 ms so that a pass of the loop
// per line never slows the import down.

#include "core/system/ImportProgress.h"

namespace orv {

class ClApp;

ImportProgress importTimebar(ClApp &app);

} // namespace orv
