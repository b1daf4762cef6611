#pragma once
// The country table of imported addresses and e-invoices: 36 European
// countries with their ISO 3166 alpha-2 and alpha-3 codes and German names.

#include "core/record/Value.h"

#include <QString>
#include <optional>

namespace orv {

enum class CountryColumn { Alpha2 = 0, Alpha3 = 1, GermanName = 2 };

// The asked column of the first row in which any column equals the text
// exactly; none when no row does.
std::optional<QString> countryFromText(const QString &country, CountryColumn column);

// The same for the address's "Land"; a country that is not in the table
// shows the box "Land \"…\" ist nicht in der Länder-Tabelle" and is given
// back unchanged.
QString countryFromName(const Dict &address, CountryColumn column);

} // namespace orv
