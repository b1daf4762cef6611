/*
 * Builds German texts and a display name from contact records, which it only reads. The delete
 * check goes through the persons first and asks the documents only when no person stands in the
 * way; the contact-person name gets its word order from nameFirstLast.
 */
#include "contacts/SmallListValues.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

namespace orv {

QString zahlartMenuTitle(const Dict &z)
{
    const ZahlartView zahlart(z);
    // The discount is held in hundredths of a percent, so a stored 200 reaches decimalText as 2.0.
    return fmt("%@/%@/%ld/%ld/%@%%", zahlart.name(), zahlart.netto() ? QStringLiteral("N") : QStringLiteral("B"),
               zahlart.zahlfrist(), zahlart.skontofrist(), decimalText(double(zahlart.skontoProz()) / 100.0));
}

QString zahlartDeleteRefusal(const Dict &zahlart, const Array &persons, const ZahlartDocumentFinder &documents)
{
    const qint64 link = ZahlartView(zahlart).link();
    const QString name = ZahlartView(zahlart).name();
    for (const Value &v : persons.items()) {
        const Dict p = v.toDict();
        // Persons marked deleted do not block. The first other one with the same link ends the
        // search, so the message names one user, not all.
        if (!dicBool(p, reckey::kDeleted) && dicLong(p, perskey::kZahlartLink) == link)
            return fmt("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von \"%@\" verwendet wird.", name,
                       getPersName1(p, 0));
    }
    // The finder may be empty; the persons alone decide then.
    if (documents) {
        if (const std::optional<ZahlartDocumentUse> use = documents(link))
            return fmt("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von Fakturierung %@ verwendet wird.", name,
                       use->number);
    }
    return {};
}

QString ansprechpartnerName(const Dict &entry)
{
    // An own "Name" is returned as it stands, without nameFirstLast.
    if (dicHas(entry, QStringLiteral("Name")))
        return dicString(entry, QStringLiteral("Name"));
    QString raw = dicString(entry, adrkey::kName1);
    if (dicBool(entry, adrkey::kIsFirma) && !dicString(entry, adrkey::kName2).isEmpty())
        raw = dicString(entry, adrkey::kName2);
    return nameFirstLast(raw);
}

} // namespace orv
