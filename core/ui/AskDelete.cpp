/*
 * Asks before entries are deleted, unless there is nothing to delete or the preference turns the
 * question off. Only the answer 2 counts as consent, so any other result of the box keeps the
 * entries.
 */
#include "core/ui/AskDelete.h"

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"

namespace orv {

bool askDelete(qint64 count)
{
    if (count == 0)
        return false;
    if (!prefBool(QStringLiteral("AskDelete"), true))
        return true;
    const QString text = count == 1 ? localized(QStringLiteral("Really delete this entry?"))
                                    : fmt(localized(QStringLiteral("Really delete %ld entrys?")), count);
    // Two buttons: "Yes" first (default, result 2), "No" second (Escape, result 1).
    return askBox(text, localized(QStringLiteral("No")), QString(), localized(QStringLiteral("Yes"))) == 2;
}

} // namespace orv
