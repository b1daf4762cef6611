/*
 * Puts a contact import into a list's context menu and runs it: the user settles the separator and
 * numbering question, then picks a file, whose text goes to importPersons before the list is
 * recomputed.
 */
#include "contacts/ui/PersonImportAction.h"

#include "contacts/PersonImport.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClTrennfeld.h"

#include <QFileInfo>
#include <QMenu>

namespace orv {

void addPersonImportAction(ClBase *list)
{
    QAction *action = list->contextMenu->addAction(QStringLiteral("Importieren …"));
    action->setObjectName(QStringLiteral("importPersons"));
    // The entry is registered by its object name, so the name has to be set before this line.
    list->listWideItems << action->objectName();
    QObject::connect(action, &QAction::triggered, list, [list] { importPersonsFromFile(list); });
}

void importPersonsFromFile(ClBase *list)
{
    const int answer =
        trennzeichen(QStringLiteral("Neue Kundennummern vergeben?"), QStringLiteral("Neue"), QStringLiteral("Alte"));
    // Any other exit ends the import before a file is asked for.
    if (answer != ClTrennfeld::ExitKeepNumbers && answer != ClTrennfeld::ExitNewNumbers)
        return;
    const auto files =
        openPanel(QStringLiteral("LastTextDirectory"), QStringLiteral("Personen/Firmen importieren"),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("csv")});
    if (!files || files->isEmpty())
        return;
    QString encoding;
    const QString text = readText(files->first(), std::nullopt, &encoding);
    // Only a null text stops here; one that is empty but not null still goes on to the import.
    if (text.isNull())
        return;
    errList(fmt("„%@“ wird als %@ gelesen.", QFileInfo(files->first()).fileName(), encoding));
    importPersons(text, answer == ClTrennfeld::ExitNewNumbers);
    list->calcDisp(0);
}

} // namespace orv
