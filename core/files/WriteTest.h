#pragma once
// Whether the data folder can be written: sets `dataReadOnly` of `g` and
// tells the user when it cannot. Run at every firm start.

namespace orv {

void writeTest();

} // namespace orv
