/*
 * Cuts the exact prefix only: "/Volumes/Daten/a.pdf" becomes "Daten/a.pdf", "/volumes/x" stays.
 */
#include "core/text/DisplayPath.h"

namespace orv {

QString displayPath(const QString &path)
{
    static const QString volumes = QStringLiteral("/Volumes/");
    return path.startsWith(volumes) ? path.mid(volumes.size()) : path;
}

} // namespace orv
