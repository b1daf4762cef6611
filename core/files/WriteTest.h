#pragma once
// Whether the data folder can be written: sets `dataReadOnly` of `g`. Run at
// every firm start, which tells the user when it cannot.

#include <QString>

namespace orv {

// True when a file can be made in the data folder; false with the system's
// reason in `why`.
bool writeTest(QString *why = nullptr);

} // namespace orv
