#pragma once
// The menus "Datei", "Bearbeiten" and "Hilfe" of the menu bar and the keys
// a Linux desktop user expects of them (Strg+N, Strg+O, Strg+P, Strg+F,
// Strg+W, F1, the edit keys). The menu bar lives in the main window; its
// commands act on the window the user works in.

class QMenuBar;
class QWidget;

namespace orv {

class ClApp;

// The window the menu commands act on: the active window, or, while the
// main window is active (its menu bar was clicked), the program window
// that was in front before it. Null when there is none.
QWidget *commandWindow();

// Builds "Datei", "Bearbeiten", "Fenster", "Netzwerk" and "Hilfe" in that
// order; the firm, function and document menus go in after "Bearbeiten".
void buildStandardMenus(ClApp &app, QMenuBar *bar);

} // namespace orv
