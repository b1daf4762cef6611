#include "core/ui/CalendarMenu.h"

#include "core/calendar/CalendarEvents.h"
#include "core/ui/Fields.h"

#include <QComboBox>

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
        const qint64 tag = popup->count();
        popup->addItem(title, tag);
        if (title == select)
            selected = tag;
    }
    selectTag(popup, selected);
    return false;
}

} // namespace orv
