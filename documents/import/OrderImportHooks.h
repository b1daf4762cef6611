#pragma once
// What the order import needs of the windows above it: the totals of a new
// document (computed by the output's document rows), its window, and the
// lists redrawn after a run. The program's start-up sets them; without
// them the import still makes its contacts and documents.

#include <QtGlobal>
#include <functional>

namespace orv {

struct OrderImportHooks {
    // Computes the document's net and gross totals without showing it.
    std::function<void(qint64 fPos)> calcTotals;
    // Opens the document in its window.
    std::function<void(qint64 fPos)> openDocument;
    // Recomputes the document and contact lists after a run.
    std::function<void()> refreshLists;
};

OrderImportHooks &orderImportHooks();

} // namespace orv
