#include "contacts/SmallListValues.h"

#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"

namespace orv {

QString zahlartMenuTitle(const Dict &z)
{
    return fmt("%@/%@/%ld/%ld/%g%%", dicString(z, QStringLiteral("Name")),
               dicBool(z, QStringLiteral("Netto")) ? QStringLiteral("N") : QStringLiteral("B"),
               dicLong(z, QStringLiteral("Zahlfrist")), dicLong(z, QStringLiteral("Skontofrist")),
               double(dicLong(z, QStringLiteral("SkontoProz"))) / 100.0);
}

QString zahlartDeleteRefusal(const Dict &zahlart, const Array &persons, const ZahlartDocumentFinder &documents)
{
    const qint64 link = dicLong(zahlart, reckey::kLink);
    const QString name = dicString(zahlart, QStringLiteral("Name"));
    for (const Value &v : persons.items()) {
        const Dict p = v.toDict();
        if (!dicBool(p, reckey::kDeleted) && dicLong(p, QStringLiteral("ZahlartLink")) == link)
            return fmt("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von \"%@\" verwendet wird.", name,
                       getPersName1(p, 0));
    }
    if (documents) {
        if (const std::optional<ZahlartDocumentUse> use = documents(link))
            return fmt("Zahlart \"%@\" kann nicht gelöscht werden, weil sie von Fakturierung %d/%ld verwendet wird.",
                       name, use->faktNr, use->year);
    }
    return {};
}

QString ansprechpartnerName(const Dict &entry)
{
    if (dicHas(entry, QStringLiteral("Name")))
        return dicString(entry, QStringLiteral("Name"));
    QString raw = dicString(entry, QStringLiteral("Name1"));
    if (dicBool(entry, QStringLiteral("IsFirma")) && !dicString(entry, QStringLiteral("Name2")).isEmpty())
        raw = dicString(entry, QStringLiteral("Name2"));
    return nameFirstLast(raw);
}

} // namespace orv
