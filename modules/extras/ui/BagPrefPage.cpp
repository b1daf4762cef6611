/*
 * Builds a page with three text fields for the sender of the clearing file and gives it a check
 * for their texts. The check leaves the rules to bagSenderFault and passes on the key of the
 * setting at fault along with the reason.
 */
#include "modules/extras/ui/BagPrefPage.h"

#include "core/ui/TextPrefPage.h"
#include "modules/extras/BagClearing.h"

namespace orv {

TextPrefPage *makeBagPrefPage()
{
    const auto check = [](const QHash<QString, QString> &texts, const PrefPage::SettingText &) {
        const BagSender sender{texts.value(QStringLiteral("BAGMitgliedsNr")), texts.value(QStringLiteral("BAGName")),
                               texts.value(QStringLiteral("BAGTelefon"))};
        // A wholly empty sender is accepted here; as soon as one field is filled, all three are
        // checked together.
        if (sender.memberNumber.isEmpty() && sender.name.isEmpty() && sender.telephone.isEmpty())
            return TextPrefPage::Refusal();
        const BagSenderFault fault = bagSenderFault(sender);
        return TextPrefPage::Refusal{fault.key, fault.reason};
    };
    return new TextPrefPage(
        QStringLiteral("BAG-Abrechnung"),
        QStringLiteral("Absender der BAG-Abrechnung. Name und Telefon stehen in Spalten fester Breite; ein Umlaut "
                       "braucht dort zwei Stellen."),
        {{"bagMitgliedsNrField", "BAGMitgliedsNr", QStringLiteral("BAG-Mitgliedsnummer (5 Ziffern):"), 5},
         {"bagNameField", "BAGName", QStringLiteral("Name (höchstens 13 Stellen):"), kBagNameBytes},
         {"bagTelefonField", "BAGTelefon", QStringLiteral("Telefon (höchstens 15 Stellen):"), kBagTelephoneBytes}},
        check);
}

} // namespace orv
