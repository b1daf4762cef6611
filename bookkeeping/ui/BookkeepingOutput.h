#pragma once
// How the statements and account outputs reach the user: after the rows
// are placed, the question "Drucken oder in Datei ausgeben?" — printed
// through the preview window (which prints and closes), or written as a
// text file (UTF-8 with byte-order mark) chosen in a save panel.

#include "output/engine/OutputState.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace orv {

class ClGraphic;

struct BookkeepingOutput {
    enum Result { Done = 0, Cancelled = 1, Failed = -1 };
    BookkeepingOutput() = default;
    BookkeepingOutput(const BookkeepingOutput &) = delete;
    BookkeepingOutput &operator=(const BookkeepingOutput &) = delete;
    // The preview goes with the list window that holds this output.
    ~BookkeepingOutput();
    // The preview of the last printout (kept for the owner, closed after printing).
    QPointer<ClGraphic> preview;
    // The file of the last text output.
    QString lastFile;

    // build places the rows into the state (false: nothing to output).
    // withCancel adds the button "Abbrechen"; name is the proposed file name.
    Result run(const QString &name, bool withCancel, const std::function<bool(OutputState &)> &build);
};

} // namespace orv
