/*
 * Creates the bookings list, registers it as a window, gives it its print action and adds the
 * contact box's factory to the editor.
 */
#include "modules/pexo/ui/PexoWiring.h"

#include "contacts/ui/EditPersonSections.h"
#include "framework/ui/WindowRegistry.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/ui/ClPexoList.h"
#include "modules/pexo/ui/PexoContactSection.h"

namespace orv {

void installPexo(WindowRegistry &windows)
{
    auto *list = new ClPexoList();
    windows.registerWindow(QStringLiteral("Pexo Buchungen"), list);
    // Holds windows by reference and list as a bare pointer, so both must outlive the action.
    list->printAction = [&windows, list] {
        windows.openListOutput(list->fixedRecords(), list, QStringLiteral("Pexo Buchungen drucken/exportieren"),
                               ClPexo::adr4c()->baseDic());
    };
    addEditPersonSection(QStringLiteral("Pexo"), makePexoContactSection);
}

} // namespace orv
