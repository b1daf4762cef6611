/*
 * Finds a record by its Link in one pass from the front, so the cost grows with the array's
 * length.
 */
#include "framework/ListFunctions.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/time/TimeBase.h"
#include "framework/FrameworkTexts.h"

namespace orv {

Dict dic4Link(const Array &array, qint64 link, qsizetype *index)
{
    // Set before the search so that a miss leaves -1; callers that don't need the position pass
    // null.
    if (index)
        *index = -1;
    const QString key = reckey::kLink;
    const QList<Value> &items = array.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Dict d = items.at(i).toDict();
        if (dicLong(d, key) == link) {
            if (index)
                *index = i;
            return d;
        }
    }
    return {};
}

} // namespace orv
