#pragma once
// The localisation table "Localizable": some message texts are written in
// English in the program and looked up here by their text before they are
// shown. A text without an entry is shown unchanged.

#include <QString>

namespace orv
{

QString localized(const QString &text);

} // namespace orv
