#include "modules/printjob/ui/PrintJobWiring.h"

#include "documents/ClFaktur.h"
#include "documents/ui/ClFormular.h"
#include "modules/printjob/ui/ClKalkulation.h"

#include <QApplication>

namespace orv {

void installPrintJob(ClFaktur *documents)
{
    formularHooks().openKalkulation = [documents](qint64 fPos, qint64 lineIndex) {
        return openPrintJobCalculation(documents, fPos, lineIndex);
    };
}

bool openPrintJobCalculation(ClFaktur *documents, qint64 fPos, qint64 lineIndex)
{
    ClKalkulation dialog(documents, QApplication::activeWindow());
    const bool confirmed = dialog.openKalkulation(fPos, lineIndex);
    if (fPos >= 0 && fPos < documents->count())
        documents->redrawFaktur(documents->faktDic(fPos));
    return confirmed;
}

} // namespace orv
