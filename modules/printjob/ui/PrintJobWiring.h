#pragma once
// The print-job calculation as the document window and the line editor
// reach it: their hook `openKalkulation` (documents/ui/ClFormular.h) runs
// this, set by the program's start-up.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// Runs the calculation dialog on the document's line and redraws the
// document; true when it was confirmed.
bool openPrintJobCalculation(ClFaktur *documents, qint64 fPos, qint64 lineIndex);

} // namespace orv
