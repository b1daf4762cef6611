/*
 * Runs the import of bookings as a chain in which each step must succeed before the next one
 * starts: the number question, the file, its text, the import and the recomputed list.
 */
#include "bookkeeping/ui/BuchungImportAction.h"

#include "bookkeeping/BuchungImport.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "core/ui/ImportTimebar.h"
#include "core/ui/Panels.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClTrennfeld.h"

#include <QFileInfo>

namespace orv {

void importBuchungenFromFile(ClBase *list)
{
    const int answer = trennzeichen(QStringLiteral("Neue Buchungsnummern vergeben?"), QStringLiteral("Neue"),
                                    QStringLiteral("Alte"));
    // Apart from the two number answers, every result of the question ends the import before a
    // file is asked for.
    if (answer != ClTrennfeld::ExitKeepNumbers && answer != ClTrennfeld::ExitNewNumbers)
        return;
    const auto files =
        openPanel(QStringLiteral("LastTextDirectory"), QStringLiteral("Buchungen importieren"),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("csv")});
    if (!files || files->isEmpty())
        return;
    QString encoding;
    const QString text = readText(files->first(), std::nullopt, &encoding);
    // Only a null text stops here; a text that is empty but not null passes this test.
    if (text.isNull())
        return;
    errList(fmt("„%@“ wird als %@ gelesen.", QFileInfo(files->first()).fileName(), encoding));
    // Without theApp the import runs with an empty ImportProgress.
    importBuchungen(text, answer == ClTrennfeld::ExitNewNumbers, theApp ? importTimebar(*theApp) : ImportProgress{});
    if (list)
        list->calcDisp(0);
}

} // namespace orv
