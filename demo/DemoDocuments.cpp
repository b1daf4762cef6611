#include "demo/DemoDocuments.h"

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "output/documents/DocumentRows.h"

#include <QJsonObject>
#include <QJsonValue>

namespace orv {

bool addDemoDocuments(const QJsonArray &entries)
{
    ClFaktur &f = *ClFaktur::adr4c();
    for (const QJsonValue &e : entries) {
        const QJsonObject o = e.toObject();
        const qint64 i = f.newFaktur(nullptr, Dict(), true);
        if (i < 0)
            return false;
        const int kind = o.value(QStringLiteral("Art")).toInt();
        const std::optional<Date> date =
            dateFromText(o.value(QStringLiteral("Datum")).toString(), QStringLiteral("yyyy-MM-dd"), false);
        if (!date)
            return false;
        FaktStruct &r = f.fakt(i);
        r.setFStatus(qint16(kind));
        r.setDateOld(kind, dayNumberOfDate(*date));
        r.setFFakt_nr(o.value(QStringLiteral("Nr")).toInt());
        r.setFRech_nr(o.value(QStringLiteral("RechNr")).toInt());
        r.setFPersLink(o.value(QStringLiteral("PersLink")).toInt());
        const Dict d = f.faktDic(i);
        const Dict fields = fromJson(o.value(QStringLiteral("Felder"))).toDict();
        for (auto it = fields.entries().cbegin(); it != fields.entries().cend(); ++it)
            d.insert(it.key(), it.value());
        // Dated as written, so that the files come out the same at every build.
        setDicDate(d, QStringLiteral("CreateTime"), *date);
        setDicDate(d, QStringLiteral("ChangeTime"), *date);
        // The stored totals come from the lines, the way the document
        // window and every output compute them.
        calcFakturTotals(i);
    }
    return true;
}

} // namespace orv
