#pragma once
// A required data file that did not load at the firm start: its ".old"
// copy, when that loads, is offered in its place with its date; taken, the
// damaged file is kept aside ("<name>.beschädigt") and the copy put where
// it was.

namespace orv {

struct DataFile;

// True when the store of the file now holds the copy's data; false when
// the start must stop (no such copy, the user ends, or it failed, said).
bool takeOldCopyOfDamaged(const DataFile &f);

} // namespace orv
