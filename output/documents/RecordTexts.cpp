/*
 * Turns record data into plain values for output: a joined list of group names, a three-letter
 * country code and PNG bytes. The three functions do not call each other and share no state; the
 * one static, the country table, is built once and then only read. Each answers a lack of data
 * with an empty result, not with an error.
 */
#include "output/documents/RecordTexts.h"

#include "core/files/Pictures.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

#include <QBuffer>
#include <QHash>

namespace orv {

QString groupNamesPlain(const Array &groups, const Dict &record)
{
    const IndexSet set = dicIndexSet(record, QStringLiteral("GroupIdxSet"));
    QStringList names;
    for (const Value &v : groups.items()) {
        const Dict group = v.toDict();
        const QString name = dicString(group, QStringLiteral("Name"));
        const qint64 link = dicLong(group, reckey::kLink);
        // A negative link is refused before the cast, as quint64(-1) would become a huge index.
        // The names keep the order of the list, not of the set: groups A (link 2), B (5) and C (7)
        // with the set {7, 2} give "A, C".
        if (link < 0 || !set.contains(quint64(link)) || name.isEmpty() || dicBool(group, reckey::kDeleted) ||
            dicBool(group, QStringLiteral("NoSync")))
            continue;
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

QString countryFromName(const QString &name)
{
    // Keys must be lower case, since the lookup uses the lowered name; a key written "Polen" would
    // never be found.
    static const QHash<QString, QString> codes{
        {QStringLiteral("deutschland"), QStringLiteral("DEU")},
        {QStringLiteral("germany"), QStringLiteral("DEU")},
        {QStringLiteral("d"), QStringLiteral("DEU")},
        {QStringLiteral("de"), QStringLiteral("DEU")},
        {QStringLiteral("österreich"), QStringLiteral("AUT")},
        {QStringLiteral("austria"), QStringLiteral("AUT")},
        {QStringLiteral("a"), QStringLiteral("AUT")},
        {QStringLiteral("at"), QStringLiteral("AUT")},
        {QStringLiteral("schweiz"), QStringLiteral("CHE")},
        {QStringLiteral("switzerland"), QStringLiteral("CHE")},
        {QStringLiteral("ch"), QStringLiteral("CHE")},
        {QStringLiteral("liechtenstein"), QStringLiteral("LIE")},
        {QStringLiteral("frankreich"), QStringLiteral("FRA")},
        {QStringLiteral("france"), QStringLiteral("FRA")},
        {QStringLiteral("italien"), QStringLiteral("ITA")},
        {QStringLiteral("italy"), QStringLiteral("ITA")},
        {QStringLiteral("spanien"), QStringLiteral("ESP")},
        {QStringLiteral("spain"), QStringLiteral("ESP")},
        {QStringLiteral("niederlande"), QStringLiteral("NLD")},
        {QStringLiteral("netherlands"), QStringLiteral("NLD")},
        {QStringLiteral("belgien"), QStringLiteral("BEL")},
        {QStringLiteral("belgium"), QStringLiteral("BEL")},
        {QStringLiteral("luxemburg"), QStringLiteral("LUX")},
        {QStringLiteral("luxembourg"), QStringLiteral("LUX")},
        {QStringLiteral("dänemark"), QStringLiteral("DNK")},
        {QStringLiteral("denmark"), QStringLiteral("DNK")},
        {QStringLiteral("polen"), QStringLiteral("POL")},
        {QStringLiteral("poland"), QStringLiteral("POL")},
        {QStringLiteral("tschechien"), QStringLiteral("CZE")},
        {QStringLiteral("czech republic"), QStringLiteral("CZE")},
        {QStringLiteral("schweden"), QStringLiteral("SWE")},
        {QStringLiteral("sweden"), QStringLiteral("SWE")},
        {QStringLiteral("norwegen"), QStringLiteral("NOR")},
        {QStringLiteral("norway"), QStringLiteral("NOR")},
        {QStringLiteral("finnland"), QStringLiteral("FIN")},
        {QStringLiteral("finland"), QStringLiteral("FIN")},
        {QStringLiteral("portugal"), QStringLiteral("PRT")},
        {QStringLiteral("griechenland"), QStringLiteral("GRC")},
        {QStringLiteral("ungarn"), QStringLiteral("HUN")},
        {QStringLiteral("hungary"), QStringLiteral("HUN")},
        {QStringLiteral("irland"), QStringLiteral("IRL")},
        {QStringLiteral("ireland"), QStringLiteral("IRL")},
        {QStringLiteral("großbritannien"), QStringLiteral("GBR")},
        {QStringLiteral("vereinigtes königreich"), QStringLiteral("GBR")},
        {QStringLiteral("united kingdom"), QStringLiteral("GBR")},
        {QStringLiteral("usa"), QStringLiteral("USA")},
        {QStringLiteral("vereinigte staaten"), QStringLiteral("USA")},
    };
    const QString key = name.trimmed().toLower();
    // Three characters already in capitals are returned without a look in the table, so "DEU"
    // stays "DEU" and so does an unlisted "JPN". Lower-case "deu" fails this test and is no key
    // either, so it gives an empty string, while "usa" is a key and gives "USA".
    if (key.size() == 3 && key.toUpper() == name.trimmed())
        return name.trimmed();
    return codes.value(key);
}

QByteArray pictureBytes(const Dict &record, int kind, qint64 link, qint64 index)
{
    const QImage image = loadPicture(record, kind, link, index);
    // A null image ends here, so the caller gets an empty array and not the bytes of a failed
    // encoding.
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes and has to be open before save, which needs a writable
    // device.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace orv
