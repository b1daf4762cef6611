#pragma once
// The program's interface files, built in code: "All" (menu bar and the
// application's shared items), "Listbox" (the small-list windows) and
// "Main" (the main controller and its window).

namespace orv {
class ClApp;
void registerInterfaceFiles(ClApp &app);
} // namespace orv
