/*
 * Adds rows to the contact editor, each tied to a key of the contact record, and carries two of
 * the contact's values over to the bookings. show() keeps the association number and payment
 * status as they were on opening, and saved() compares the saved record with them. Only a
 * difference leads to updatePexoMember, so show() has to run before saved() for the comparison to
 * mean anything.
 */
#include "modules/pexo/ui/PexoContactSection.h"

#include "contacts/PersonView.h"
#include "contacts/ui/EditPersonSections.h"
#include "core/record/Accessors.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"

namespace orv {

namespace {

class PexoContactSection : public EditPersonSection {
public:
    explicit PexoContactSection(QWidget *page)
        : EditPersonSection(page, QStringLiteral("Fahrradhandel"), "RadhandelModul")
    {
        numberRow("pexoLiefKdNr1", pexokey::kLiefKdNr1, QStringLiteral("Kunden-Nr. Lieferant 1:"));
        numberRow("pexoLiefKdNr2", pexokey::kLiefKdNr2, QStringLiteral("Kunden-Nr. Lieferant 2:"));
        textsRow(QStringLiteral("Nummern Lieferant 3:"), {{"pexoLiefKdNr3", pexokey::kLiefKdNr3},
                                                          {"pexoLiefKdNr4", pexokey::kLiefKdNr4},
                                                          {"pexoLiefKdNr5", pexokey::kLiefKdNr5}});
        textRow("pexoVerbandNr", pexokey::kVerbandNr, QStringLiteral("Verbands-Mitgliedsnr.:"));
    }

    void show(const Dict &person) override
    {
        EditPersonSection::show(person);
        shownVerbandNr_ = dicString(person, pexokey::kVerbandNr);
        shownRechStatus_ = PersonView(person).rechStatus();
    }

    // The member's bookings follow its member number and payment status,
    // whether or not the box shows.
    void saved(const Dict &person) override
    {
        const PersonView view(person);
        const QString verband = dicString(person, pexokey::kVerbandNr);
        // One difference is enough, and both current values are then passed, so a changed status
        // also sends the unchanged number.
        if (verband != shownVerbandNr_ || view.rechStatus() != shownRechStatus_)
            updatePexoMember(view.nr(), verband, view.rechStatus());
    }

private:
    QString shownVerbandNr_;
    // Stands until the first show(), so a different status saved before that counts as a change.
    qint64 shownRechStatus_ = -2;
};

} // namespace

std::unique_ptr<EditPersonSection> makePexoContactSection(QWidget *page)
{
    return std::make_unique<PexoContactSection>(page);
}

} // namespace orv
