#pragma once
// The desktop's appearance: whether a dark colour scheme is in effect.

namespace orv::platform {

// True when the application's window colour is dark; false without a GUI.
bool isDarkAppearance();

} // namespace orv::platform
