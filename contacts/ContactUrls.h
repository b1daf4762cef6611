#pragma once
// The addresses the contact editor hands to the desktop: the "mailto:" of a
// contact's e-mail field and the map search of its postal address. Both are
// built from checked parts, each percent-encoded, so a field's text can
// never add recipients, headers or query parameters of its own.

#include <QString>
#include <QUrl>
#include <optional>

namespace orv {

// Preference: the map service's address (scheme and host); the search goes
// to its path "/maps".
inline constexpr auto kMapServicePref = "MapService";
inline constexpr auto kDefaultMapService = "https://maps.google.com";

struct UrlResult {
    std::optional<QUrl> url;
    QString error; // the box text when no URL could be built
};

// "mailto:" with the field's addresses (separated by ","); blanks, tabs and
// surrounding line breaks are dropped. Refused when the field is empty or an
// address holds "?", "&", "#", "%" or a line break, or lacks its "@".
UrlResult mailtoUrl(const QString &field);

// The map search for street, city, postcode and country: query
// "q=<street>,<city>,<postcode>+<country>" with blanks as "+".
// Refused when the service is not an http(s) address with a host.
UrlResult mapUrl(const QString &service, const QString &street, const QString &city, const QString &postcode,
                 const QString &country);

} // namespace orv
