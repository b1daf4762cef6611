#pragma once
// The style's standard icons, made once per style. The style makes each
// anew from its image files on every call, and every list window asks for
// the same few for its toolbar while the program starts: read each time,
// they cost a tenth of a second of the start.

#include <QIcon>
#include <QStyle>

namespace orv {

// The application style's icon for `pixmap`, as the style gives it; kept
// while that style stays the application's.
QIcon standardStyleIcon(QStyle::StandardPixmap pixmap);

// The theme's icon of that name where the theme has one, else the style's
// standard icon.
QIcon themeOrStandardIcon(const char *themeName, QStyle::StandardPixmap fallback);

} // namespace orv
