#pragma once
// The program's own event loop and the loops inside it (a box, a modal
// dialog, a menu, a local wait): what runs at the program's own level is
// outside all of them, so the code around a nested loop has returned.

namespace orv {

// Runs the application's event loop as the program's own one (the entry
// point); its status.
int runMainEventLoop();
// True while a loop inside the program's own one runs; without the
// program's loop (tests) any loop counts.
bool insideNestedLoop();
// Asks every open menu and modal window to close, innermost first: the
// loops they run end once control returns to them.
void closeModalWindows();

} // namespace orv
