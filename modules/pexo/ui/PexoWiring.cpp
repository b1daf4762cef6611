#include "modules/pexo/ui/PexoWiring.h"

#include "contacts/ClPerson.h"
#include "framework/ui/WindowRegistry.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/ui/ClPexoList.h"

namespace orv {

void installPexo(WindowRegistry &windows)
{
    auto *list = new ClPexoList();
    windows.registerWindow(QStringLiteral("Pexo Buchungen"), list);
    list->printAction = [&windows, list] {
        windows.openListOutput(list->fixedRecords(), list, QStringLiteral("Pexo Buchungen drucken/exportieren"),
                               ClPexo::adr4c()->baseDic());
    };
    ClPerson::adr4c()->hooks.memberChanged = updatePexoMember;
}

} // namespace orv
