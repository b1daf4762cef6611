/*
 * Declares the stop opt-out in one list's constructor and opens its base list directly.
 */
#include "documents/ui/ClPlantedLists.h"

namespace orv {

ClPlantedQuietList::ClPlantedQuietList()
{
    dropInputAtStop(QStringLiteral("zeigt nur, was gefunden wurde"));
}

void openPlantedLists()
{
    auto *list = new ClPlantedMadeList;
    list->openListbox(Array::make());
}

} // namespace orv
