/*
 * Turns a country as an address holds it into its two-letter code by trying three readings in
 * turn. The trimmed text is looked up in lower case in a fixed table of German names, then taken
 * as a code if Qt knows it, and last compared with Qt's territory names. The first hit wins, and
 * text that no reading matches gives an empty string.
 */
#include "output/documents/EInvoiceCountry.h"

#include <QHash>
#include <QLocale>

namespace orv {

namespace {

// The German names of the countries a German firm's customers live in most
// often; English names come from Qt's territory table.
const QHash<QString, QString> &germanCountryNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        const char *table[][2] = {
            {"deutschland", "DE"},
            {"bundesrepublik deutschland", "DE"},
            {"d", "DE"},
            {"österreich", "AT"},
            {"a", "AT"},
            {"schweiz", "CH"},
            {"liechtenstein", "LI"},
            {"frankreich", "FR"},
            {"italien", "IT"},
            {"spanien", "ES"},
            {"portugal", "PT"},
            {"niederlande", "NL"},
            {"holland", "NL"},
            {"belgien", "BE"},
            {"luxemburg", "LU"},
            {"dänemark", "DK"},
            {"schweden", "SE"},
            {"norwegen", "NO"},
            {"finnland", "FI"},
            {"island", "IS"},
            {"polen", "PL"},
            {"tschechien", "CZ"},
            {"tschechische republik", "CZ"},
            {"slowakei", "SK"},
            {"ungarn", "HU"},
            {"slowenien", "SI"},
            {"kroatien", "HR"},
            {"rumänien", "RO"},
            {"bulgarien", "BG"},
            {"griechenland", "GR"},
            {"zypern", "CY"},
            {"malta", "MT"},
            {"irland", "IE"},
            {"estland", "EE"},
            {"lettland", "LV"},
            {"litauen", "LT"},
            {"großbritannien", "GB"},
            {"vereinigtes königreich", "GB"},
            {"england", "GB"},
            {"türkei", "TR"},
            {"vereinigte staaten", "US"},
            {"usa", "US"},
            {"kanada", "CA"},
            {"monaco", "MC"},
            {"serbien", "RS"},
            {"ukraine", "UA"},
        };
        // The keys must stay in lower case, since the lookup lowers its text first. They hold
        // umlauts and so are read as UTF-8.
        for (const auto &row : table)
            h.insert(QString::fromUtf8(row[0]), QString::fromLatin1(row[1]));
        return h;
    }();
    return names;
}

} // namespace

QString isoCountryCode(const QString &name)
{
    const QString text = name.trimmed();
    if (text.isEmpty())
        return {};
    const QString lower = text.toLower();
    if (const auto it = germanCountryNames().constFind(lower); it != germanCountryNames().constEnd())
        return *it;
    // "fr" becomes "FR" here. For letters Qt does not know it answers AnyTerritory, and the text
    // goes on to the name search.
    if (text.size() == 2 && QLocale::codeToTerritory(text.toUpper()) != QLocale::AnyTerritory)
        return text.toUpper();
    // Starts at 1 because 0 is AnyTerritory, which is no country.
    for (int t = 1; t <= int(QLocale::LastTerritory); ++t) {
        const auto territory = QLocale::Territory(t);
        if (QLocale::territoryToString(territory).compare(text, Qt::CaseInsensitive) == 0)
            return QLocale::territoryToCode(territory);
    }
    return {};
}

} // namespace orv
