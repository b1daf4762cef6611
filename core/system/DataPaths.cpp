/*
 * Converts paths between stored and absolute form by plain text operations on g.dataFolder.
 */
#include "core/system/DataPaths.h"

#include "core/Globals.h"
#include "core/text/Format.h"

namespace orv {

QString absoluteDataPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (path.startsWith(u'/'))
        return path;
    // No separator is inserted, so the folder must end with one.
    return fmt("%@%@", g.dataFolder, path);
}

QString relativeDataPath(const QString &path)
{
    if (!g.dataFolder.isEmpty() && path.startsWith(g.dataFolder))
        return path.mid(g.dataFolder.size());
    return path;
}

} // namespace orv
