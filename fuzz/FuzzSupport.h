#pragma once
// What every fuzz target sets up once: a Qt core application, boxes that
// are answered at once, and the global state of a started program.

namespace orv::fuzz {

void setUpOnce();

} // namespace orv::fuzz
