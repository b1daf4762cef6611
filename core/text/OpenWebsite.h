#pragma once
// Opens a web address in the user's browser. An address without a scheme
// gets "http://"; an empty one is reported in the error box.

#include <QString>

namespace orv {

void openWebsite(const QString &address);

} // namespace orv
