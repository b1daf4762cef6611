#pragma once
// How the model asks the program to end: the one quit sequence of the main
// controller runs the request (it may still refuse, for instance when
// saving fails). Before a controller is installed, and in model tests, the
// request is only counted.

#include <functional>

namespace orv {

// Asks for the normal quit (the caller sets noSaveAtQuit first when nothing
// may be saved).
void requestQuit();
// The main controller installs its quit sequence here; an empty handler
// goes back to counting.
void setQuitHandler(std::function<void()> handler);
// Requests seen while no handler was installed (tests).
int unhandledQuitRequests();
void resetQuitRequests();

} // namespace orv
