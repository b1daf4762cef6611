/*
 * Fills a pop-up with the calendar titles and lets the user pick the folder they come from.
 * Choosing a folder drops the shared event store, so that it is not used with the old folder.
 */
#include "core/ui/CalendarMenu.h"

#include "core/Globals.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "core/ui/Panels.h"

#include <QComboBox>
#include <QDir>

namespace orv {

bool fillCalendarMenu(QComboBox *popup, const QString &select, bool keepFirst)
{
    const std::optional<QStringList> titles = calendarTitlesForMenu();
    if (!titles) {
        popup->setEnabled(false);
        return true;
    }
    const int kept = keepFirst && popup->count() > 0 ? 1 : 0;
    while (popup->count() > kept)
        popup->removeItem(popup->count() - 1);
    if (kept)
        popup->setItemData(0, 0);
    qint64 selected = 0;
    for (const QString &title : *titles) {
        // Taken before the item is added, the count equals its row: after a kept first item, the
        // titles start at tag 1. Tag 0 remains the fallback selection.
        const qint64 tag = popup->count();
        popup->addItem(title, tag);
        if (title == select)
            selected = tag;
    }
    selectTag(popup, selected);
    return false;
}

bool chooseCalendarFolder()
{
    const std::optional<QString> folder =
        folderPanel(QString::fromLatin1(kCalendarFolderPref), QStringLiteral("Kalender-Ordner wählen"));
    if (!folder)
        return false;
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), QDir(*folder).absolutePath());
    // The store of the old folder goes; the next use makes one for the new.
    delete g.eventStore;
    // Cleared at once, as the pointer is shared through `g` and would otherwise dangle.
    g.eventStore = nullptr;
    return true;
}

} // namespace orv
