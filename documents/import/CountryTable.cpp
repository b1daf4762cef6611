/*
 * Translates a country given as a two-letter code, a three-letter code or a German name into
 * whichever of these forms the caller asks for, by walking a constant table. One function reports
 * a miss as an empty optional and leaves the reaction to the caller; the other takes its text from
 * an address, relies on the first and tells the user about a miss.
 */
#include "documents/import/CountryTable.h"

#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"

#include <array>

namespace orv {

namespace {

struct CountryRow {
    const char16_t *alpha2;
    const char16_t *alpha3;
    const char16_t *name;
};

// The names are the ones the firm's addresses and formats use, spelling
// included.
constexpr std::array<CountryRow, 36> kCountries{{
    {u"DE", u"DEU", u"Deutschland"},  {u"AT", u"AUT", u"Österreich"}, {u"BE", u"BEL", u"Belgien"},
    {u"BG", u"BGR", u"Bulgarien"},    {u"CY", u"CYP", u"Zypern"},     {u"CZ", u"CZE", u"Tschechien"},
    {u"DK", u"DNK", u"Dänemark"},     {u"ES", u"ESP", u"Spanien"},    {u"EE", u"EST", u"Estland"},
    {u"FI", u"FIN", u"Finnland"},     {u"FR", u"FRA", u"Frankreich"}, {u"GB", u"GBR", u"Großbritanien"},
    {u"GR", u"GRC", u"Griechenland"}, {u"HU", u"HUN", u"Ungarn"},     {u"IE", u"IRL", u"Irland"},
    {u"IT", u"ITA", u"Italien"},      {u"LT", u"LTU", u"Litauen"},    {u"LU", u"LUX", u"Luxemburg"},
    {u"LV", u"LVA", u"Lettland"},     {u"MT", u"MLT", u"Malta"},      {u"NL", u"NLD", u"Niederlande"},
    {u"PL", u"POL", u"Polen"},        {u"PT", u"PRT", u"Portugal"},   {u"RO", u"ROU", u"Rumänien"},
    {u"SE", u"SWE", u"Schweden"},     {u"SK", u"SVK", u"Slovakei"},   {u"SI", u"SVN", u"Slowenien"},
    {u"HR", u"HRV", u"Kroatien"},     {u"MK", u"MKD", u"Mazedonien"}, {u"TR", u"TUR", u"Türkei"},
    {u"CH", u"CHE", u"Schweiz"},      {u"SM", u"SMR", u"San Marino"}, {u"RS", u"SRB", u"Serbien"},
    {u"LI", u"LIE", u"Lichtenstein"}, {u"MC", u"MCO", u"Monaco"},     {u"NO", u"NOR", u"Norwegen"},
}};

QString columnText(const CountryRow &row, CountryColumn column)
{
    // GermanName leaves by break, so the return below the switch serves both that case and a value
    // outside the enum, and each path returns a text.
    switch (column) {
    case CountryColumn::Alpha2: return QString::fromUtf16(row.alpha2);
    case CountryColumn::Alpha3: return QString::fromUtf16(row.alpha3);
    case CountryColumn::GermanName: break;
    }
    return QString::fromUtf16(row.name);
}

} // namespace

std::optional<QString> countryFromText(const QString &country, CountryColumn column)
{
    // The comparison respects case and spaces: "AT" with GermanName gives "Österreich", while "at"
    // or "AT " finds nothing.
    for (const CountryRow &row : kCountries)
        if (country == QString::fromUtf16(row.alpha2) || country == QString::fromUtf16(row.alpha3) ||
            country == QString::fromUtf16(row.name))
            return columnText(row, column);
    return std::nullopt;
}

QString countryFromName(const Dict &address, CountryColumn column)
{
    const QString land = dicString(address, QStringLiteral("Land"));
    if (const std::optional<QString> found = countryFromText(land, column))
        return *found;
    // An empty "Land" equals no column of the table, so it ends here too and comes back empty.
    errorBox(fmt("Land \"%@\" ist nicht in der Länder-Tabelle", land));
    return land;
}

} // namespace orv
