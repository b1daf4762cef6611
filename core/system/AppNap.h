#pragma once
// While the firm serves or uses a network the system must not idle the
// program: one activity is held exactly while the flag is on (preference
// "DisableAppNap", set at firm start and at OK of the preferences).

namespace orv {

void setAppNapDisabled(bool disabled);
bool appNapDisabled();

} // namespace orv
