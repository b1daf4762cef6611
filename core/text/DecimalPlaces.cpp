#include "core/text/DecimalPlaces.h"

namespace orv {

bool decimalPlacesFit(const QString &text, int places)
{
    const QString t = text.trimmed();
    // The decimal mark is the last comma or point ("1.234,567": the comma).
    const qsizetype mark = qMax(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    if (mark < 0)
        return true;
    qsizetype place = 0;
    for (qsizetype i = mark + 1; i < t.size() && t.at(i).isDigit(); ++i)
        if (++place > places && t.at(i) != u'0')
            return false;
    return true;
}

} // namespace orv
