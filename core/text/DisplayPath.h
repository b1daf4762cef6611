#pragma once
// The form of every path shown to the user in a message.

#include <QString>

namespace orv {

// The path without a leading "/Volumes/" (mounted volumes are named by
// themselves); anything else is shown as it is.
QString displayPath(const QString &path);

} // namespace orv
