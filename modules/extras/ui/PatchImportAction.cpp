/*
 * Replaces the document list's patch filter with the numbers read from a chosen text file. It then
 * reports how many entries the filter holds and which lines were refused.
 */
#include "modules/extras/PatchImport.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/text/ImportFields.h"
#include "core/ui/Panels.h"
#include "documents/ui/ClFakturList.h"

namespace orv {

int importAufnaeher(ClFakturList &list)
{
    const std::optional<QStringList> files =
        openPanel(QStringLiteral("LastEmailDirectory"), QStringLiteral("Aufnäher-Nummern importieren"),
                  {QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("txt"), QStringLiteral("csv")});
    if (!files || files->isEmpty())
        return -1;
    const QString text = readText(files->first(), std::nullopt);
    // A null text ends the import before the old filter is touched; a text that is empty but not
    // null goes on and leaves the filter without entries.
    if (text.isNull())
        return -1;
    // A reference, so an array made here lands in the list's own filter and not in a local copy.
    Array &patches = list.listFilter().aufnaeherArray;
    if (!patches)
        patches = Array::make();
    patches.clear();
    const QStringList refused = readPatchList(text, patches);
    errList(QStringLiteral("Aufnäher-Nummern importiert: %1").arg(patches.count()));
    reportLinesBeyondLimits(refused);
    return 0;
}

} // namespace orv
