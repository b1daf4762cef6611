/*
 * Routes the save after an import through one replaceable callback shared process-wide.
 */
#include "core/system/ImportSave.h"

#include <utility>

namespace orv {

namespace {
std::function<bool()> saver;
} // namespace

bool saveImportedRecords() { return !saver || saver(); }

void setImportSaver(std::function<bool()> s) { saver = std::move(s); }

} // namespace orv
