/*
 * Connects the print-job calculation to the article editor and the document window.
 * installPrintJob registers the builder of the article section and sets the openKalkulation hook;
 * from then on the hook leads to openPrintJobCalculation, which runs the dialog for one line of a
 * document and redraws it.
 */
#include "modules/printjob/ui/PrintJobWiring.h"

#include "articles/ui/EditArtikelSections.h"
#include "documents/ClFaktur.h"
#include "documents/ui/ClFormular.h"
#include "modules/printjob/ui/ClKalkulation.h"

#include <QApplication>

namespace orv {

namespace {

// The print properties of an article: the media and the work a print-job
// calculation offers it for.
std::unique_ptr<EditArtikelSection> makePrintJobArticleSection(QWidget *page)
{
    auto section = std::make_unique<EditArtikelSection>(page, "pramselBox", "PramselModul");
    // The second string is the article's key and the third the label beside the box. They can
    // differ, as with VLFDruck and "Inkjet Rolle", so a new label must leave the key alone.
    section->checkRow("digitalDruckCheck", QStringLiteral("DigitalDruck"), QStringLiteral("Digitaldruck"));
    section->checkRow("InkjetRolleCheck", QStringLiteral("VLFDruck"), QStringLiteral("Inkjet Rolle"));
    section->checkRow("InkjetBogenCheck", QStringLiteral("InkjetBogen"), QStringLiteral("Inkjet Bogen"));
    section->checkRow("veredelungCheck", QStringLiteral("Veredelung"), QStringLiteral("Veredelung"));
    section->checkRow("tintenCheck", QStringLiteral("Tinten"), QStringLiteral("Tinten"));
    section->checkRow("WTVIntCheck", QStringLiteral("WTVInt"), QStringLiteral("WTV intern"));
    section->checkRow("WTVExtCheck", QStringLiteral("WTVExt"), QStringLiteral("WTV extern"));
    section->checkRow("subMedCheck", QStringLiteral("SubMed"), QStringLiteral("Submedien"));
    return section;
}

} // namespace

void installPrintJob(ClFaktur *documents)
{
    addEditArtikelSection(QStringLiteral("PrintJob"), makePrintJobArticleSection);
    // The hook keeps the bare pointer, so documents has to outlive it.
    formularHooks().openKalkulation = [documents](qint64 fPos, qint64 lineIndex) {
        return openPrintJobCalculation(documents, fPos, lineIndex);
    };
}

bool openPrintJobCalculation(ClFaktur *documents, qint64 fPos, qint64 lineIndex)
{
    ClKalkulation dialog(documents, QApplication::activeWindow());
    const bool confirmed = dialog.openKalkulation(fPos, lineIndex);
    // The position is checked after the dialog has run, against the count at that time. The redraw
    // also follows a cancelled dialog.
    if (fPos >= 0 && fPos < documents->count())
        documents->redrawFaktur(documents->faktDic(fPos));
    return confirmed;
}

} // namespace orv
