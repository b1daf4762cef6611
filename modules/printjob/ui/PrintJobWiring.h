#pragma once
// The print-job calculation as the document window and the line editor
// reach it: their hook `openKalkulation` (documents/ui/ClFormular.h) runs
// it once the program's start-up installed the module.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// Print-job lines of the documents open the calculation instead of the
// line editor; the article editor gets the box of an article's print
// properties.
void installPrintJob(ClFaktur *documents);

// Runs the calculation dialog on the document's line and redraws the
// document; true when it was confirmed.
bool openPrintJobCalculation(ClFaktur *documents, qint64 fPos, qint64 lineIndex);

} // namespace orv
