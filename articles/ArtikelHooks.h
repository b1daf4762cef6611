#pragma once
// What the article store asks of the program around it: the progress
// window, the calendar, the network's warning and closing an open editor.
// The start-up wires the real services; a test sets its own; a hook left
// empty does nothing.

#include "core/record/Value.h"
#include "core/system/ImportProgress.h"

#include <QString>
#include <functional>
#include <optional>

namespace orv {

struct ArtikelHooks {
    // The progress window: a text while work runs (show) and when it ended.
    std::function<void(const QString &text, bool show)> progress;
    // The progress window of the imports, with its cancel button.
    ImportProgress importProgress;
    // Writes, moves or removes the article's reminder event; true when the
    // record changed (a new "IcalId").
    std::function<bool(const Dict &article, const QString &title, const std::optional<Date> &start,
                       const QString &notes)>
        saveCalendarEvent;
    // The network's warning before numbers are handed out while not connected.
    std::function<void(const QString &what)> warnNotConnected;
    // Closes an editor that is open on the article.
    std::function<void(const Dict &article)> closeEditor;
};

} // namespace orv
