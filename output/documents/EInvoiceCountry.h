#pragma once
// The ISO 3166 alpha-2 code the e-invoice needs for a country as the
// firm's addresses hold it: a code ("DE", "de"), the old vehicle letters
// "D", "A", a German or an English country name ("Deutschland",
// "Österreich", "Netherlands").

#include <QString>

namespace orv {

// The code in capitals; empty when the text names no known country.
QString isoCountryCode(const QString &name);

} // namespace orv
