#pragma once
// The localisation table "Localizable": texts of the program are looked up
// by the text itself; a text without an entry is used unchanged. The table
// is the resource file Localizable.json beside this header (one JSON object
// of text -> German text).

#include <QString>

namespace orv {

QString localized(const QString &text);
inline QString localized(const char *text) { return localized(QString::fromUtf8(text)); }

} // namespace orv
