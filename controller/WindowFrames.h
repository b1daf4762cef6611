#pragma once
// The place and size of the record windows, kept per firm: a window opens
// where the user left it in this firm; the first time it opens below the
// main window, a little offset from the windows already open, so that
// they do not pile up.

#include <QString>

class QWidget;

namespace orv {

// Keeps the window's frame in the firm's preferences whenever it hides.
void keepFrameOf(QWidget *window, const QString &name);
// Puts the window on its kept frame; false when none is kept.
bool restoreKeptFrame(QWidget *window, const QString &name);
// The first place of a window: below the main window, moved on by
// `cascade` steps.
void placeBelowMainWindow(QWidget *window, const QWidget *mainWindow, int cascade);

} // namespace orv
