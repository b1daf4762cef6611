#pragma once
// Small local versions of text helpers that the application core builds
// elsewhere (the "Localizable" string table, the German decimal text, the
// date text of style 1). The user-interface helpers and the list windows
// call only these functions, so that the switch to the shared helpers is a
// change in one file.

#include "core/record/ValueKinds.h"

#include <QString>

namespace orv
{

// The "Localizable" lookup of a text by itself; unknown texts stay as they are.
QString localizedStandIn(const QString &text);
// A decimal number with German decimal comma, without needless zeros.
QString decimalTextStandIn(double value);
// Date style 1 ("dd.MM.yy") and time style 1 ("HH:mm") in local time.
QString dateTextStandIn(const Date &date);
QString timeTextStandIn(const Date &date);

} // namespace orv
