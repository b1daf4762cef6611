#pragma once
// The file panel the output engine offers when a print format file is
// missing; installed once by the entry point.

namespace orv {

void installFormatFilePanel();

} // namespace orv
