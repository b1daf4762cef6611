#pragma once
// An import tells the user that its records are in: they are saved as one
// step with it, once its last record is made and before it reports what it
// did, so that a crash right after the import loses none of them. The main
// controller installs its save here; before that, and in model tests,
// nothing is saved.

#include <functional>

namespace orv {

// Saves the firm after an import. False when the records could not be
// saved (the saver has told the user why); true when they are saved, when
// there was nothing to save, or when no saver is installed.
bool saveImportedRecords();
// The main controller installs its save; an empty saver saves nothing.
void setImportSaver(std::function<bool()> saver);

} // namespace orv
