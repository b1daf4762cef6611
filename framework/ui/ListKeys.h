#pragma once
// The keys of the list tables and outlines: Escape shows the whole list,
// Return edits, keypad Enter takes, Ctrl+N (or Insert) makes a new record,
// Delete and Ctrl+Backspace delete, Home and End scroll, typed characters
// and Backspace search. The modifiers come from the flags of `g` that the
// application object sets at every input event.

class QAbstractItemView;
class QKeyEvent;

namespace orv {

class TableController;

// True when the key was taken; false leaves it to the view's own handling.
bool handleListKey(QAbstractItemView *view, TableController *controller, QKeyEvent *event, bool handleLetters);

} // namespace orv
