/*
 * Builds the asset table in a fixed order: the format is opened first, since the rows come from
 * it, then head, asset rows and closing rows follow, and a step that fails ends the run.
 */
#include "bookkeeping/output/AfaTabelle.h"

#include "bookkeeping/ClAfa.h"
#include "core/Globals.h"
#include "output/engine/OutputEngine.h"

namespace orv {

QString afaTabellePath() { return g.dataFolder + QStringLiteral("Formate/Gewinn/AfA-Tabelle.Form"); }

bool placeAfaTabelle(OutputState &o, const QList<qint64> &assets)
{
    if (!openFormat(o, afaTabellePath(), QStringLiteral("AfA-Tabelle.Form"), -1).ready())
        return false;
    o.formZoom = 1.0;
    if (place_row(o, QStringLiteral("#K"), RowMode::Optional, u'=', -1) < 0)
        return false;
    const qint64 count = ClAfa::adr4c()->count();
    for (const qint64 i : assets) {
        if (i < 0 || i >= count)
            continue;
        // The asset placeholders find their record through this index.
        o.context.asset = i;
        if (place_row(o, QStringLiteral("#D"), RowMode::Required, u'=', i) < 0)
            return false;
    }
    o.context.asset = -1;
    return place_row(o, QStringLiteral("#Z"), RowMode::Optional, u'=', -1) >= 0;
}

} // namespace orv
