/*
 * Translates a key press in a list into a call on its controller or a scroll of the view. Fixed
 * keys are tried first, then Ctrl combinations, and what is left goes to the controller as a typed
 * character.
 */
#include "framework/ui/ListKeys.h"

#include "core/Globals.h"
#include "framework/ui/TableController.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace orv {

// With handleLetters set, F2, Return, keypad Enter, plain Backspace and typed characters are left
// to the view; Escape, Insert, Delete, Home, End and Ctrl+N still act on the list.
bool handleListKey(QAbstractItemView *view, TableController *controller, QKeyEvent *event, bool handleLetters)
{
    if (!controller)
        return false;
    const int key = event->key();
    const QString text = event->text();
    // F2 changes the entry as Return does (in a small list: the cell).
    if (key == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && !handleLetters) {
        controller->editEntry(view);
        return true;
    }
    // Arrows and bare modifiers end here. The keys named are let through because they may carry no
    // text either.
    if (text.isEmpty() && key != Qt::Key_Delete && key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Insert &&
        key != Qt::Key_Help)
        return false; // a key without characters
    const bool command = g.commandKey;
    switch (key) {
    case Qt::Key_Escape: controller->filter_all(view); return true;
    case Qt::Key_Return:
        if (handleLetters)
            return false;
        controller->editEntry(view);
        return true;
    case Qt::Key_Enter:
        if (handleLetters)
            return false;
        controller->takeEntry(view);
        return true;
    case Qt::Key_Insert:
    case Qt::Key_Help: controller->newEntry(view); return true;
    case Qt::Key_Delete: controller->deleteEntry(view); return true;
    case Qt::Key_End: view->scrollToBottom(); return true;
    case Qt::Key_Home: view->scrollToTop(); return true;
    case Qt::Key_Backspace:
        if (command) {
            controller->deleteEntry(view);
            return true;
        }
        if (handleLetters)
            return false;
        // Backspace travels as character code 8.
        return controller->characterKey(QChar(8));
    default: break;
    }
    if (key == Qt::Key_N && (command || g.controlKey)) {
        controller->newEntry(view);
        return true;
    }
    if (handleLetters)
        return false;
    if (command) {
        // Only the font keys go to the list; other Ctrl keys are shortcuts.
        if (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Equal)
            return controller->characterKey(key == Qt::Key_Minus ? QChar(u'-') : QChar(u'+'));
        return false;
    }
    const QChar c = text.at(0);
    // Only Latin-1 from the space up is passed on: "é" (233) is, "€" (8364) is not.
    if (c.unicode() >= 32 && c.unicode() <= 255)
        return controller->characterKey(c);
    return false;
}

} // namespace orv
