#pragma once
// The additional texts of a document that come from its print format: the
// text a document starts with when it has none of its own (the rows of the
// format's "#OZ" or "#Z" code). A file inserted into one is read by
// readTextToInsert (output/TextFiles.h).

#include "core/record/ValueKinds.h"

#include <QString>
#include <optional>

namespace orv {

struct OutputState;

// The rest of every row of the code "#OZ" (above) or "#Z" (below) in the
// loaded format, in text order, each followed by a line break. Nothing
// when no format is loaded.
std::optional<AttrString> defaultAdditionalText(const OutputState &o, bool above);

} // namespace orv
