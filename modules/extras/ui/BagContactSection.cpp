/*
 * Builds a contact editor section with a single number row bound to perskey::kZurvBAGNr; the
 * caller owns the section it gets back.
 */
#include "modules/extras/ui/BagContactSection.h"

#include "contacts/PersonView.h"
#include "contacts/ui/EditPersonSections.h"

namespace orv {

std::unique_ptr<EditPersonSection> makeBagContactSection(QWidget *page)
{
    auto section = std::make_unique<EditPersonSection>(page, QStringLiteral("BAG-Abrechnung"), "RadhandelModul");
    section->numberRow("zurvBAGNr", perskey::kZurvBAGNr, QStringLiteral("BAG-Nr.:"));
    return section;
}

} // namespace orv
