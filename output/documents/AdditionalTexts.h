#pragma once
// The additional texts of a document that come from its print format and
// from files: the text a document starts with when it has none of its own
// (the rows of the format's "#OZ" or "#Z" code), and a text file read for
// insertion (RTF through our reader, anything else as plain text).

#include "core/record/ValueKinds.h"

#include <QString>
#include <optional>

namespace orv {

struct OutputState;

// The rest of every row of the code "#OZ" (above) or "#Z" (below) in the
// loaded format, in text order, each followed by a line break. Nothing
// when no format is loaded.
std::optional<AttrString> defaultAdditionalText(const OutputState &o, bool above);

// The file as rich text: an RTF file through the RTF reader, other files
// as UTF-8 (Windows Latin 1 where that is no valid UTF-8). Nothing when the
// file cannot be read.
std::optional<AttrString> readTextFile(const QString &path);

} // namespace orv
