#pragma once
// The text of the last box a stop by the system did not show (see
// dismissBoxes), emptied by the call: what a window that could not take its
// input at the stop would have said.

#include <QString>

namespace orv {

QString takeUnshownBoxText();

} // namespace orv
