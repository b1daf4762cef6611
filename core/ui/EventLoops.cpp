/*
 * Tells the program's own event loop from loops nested in it by comparing the thread's loop level
 * with the one noted at the start.
 */
#include "core/ui/EventLoops.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace orv {

namespace {
int mainLoopLevel = 0;
}

int runMainEventLoop()
{
    // Noted before exec() raises the level: started at 0 this gives 1, and a dialog's loop at
    // level 2 counts as nested.
    mainLoopLevel = QThread::currentThread()->loopLevel() + 1;
    const int code = QApplication::exec();
    mainLoopLevel = 0;
    return code;
}

bool insideNestedLoop() { return QThread::currentThread()->loopLevel() > mainLoopLevel; }

void closeModalWindows()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The one in front first: it is the innermost loop.
    for (int i = 0; i < 100; ++i) {
        // Asked anew each time, since closing one window brings the next one forward; a window
        // that refuses ends the round.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
}

} // namespace orv
