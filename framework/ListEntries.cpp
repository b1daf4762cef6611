/*
 * Finds list entries by name and strips loaded lists of their change marks and of deleted entries
 * no longer needed, editing the array in place.
 */
#include "framework/ListEntries.h"

#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"

namespace orv {

Dict dic4Name(const Array &array, const QString &name, const IndexSet &set, qsizetype *index)
{
    if (index)
        *index = -1;
    const QList<Value> &items = array.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Dict d = items.at(i).toDict();
        if (dicString(d, QStringLiteral("Name")) != name)
            continue;
        // A negative Link is looked up as 0, so such an entry passes only if the set holds 0.
        if (set && !set.contains(quint64(qMax<qint64>(0, dicLong(d, reckey::kLink)))))
            continue;
        if (index)
            *index = i;
        return d;
    }
    return {};
}

void cleanListArray(const Array &array)
{
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    // Runs from the end, so that a removal shifts only entries already visited.
    for (qsizetype i = array.count() - 1; i >= 0; --i) {
        const Dict d = array.at(i).toDict();
        d.remove(QStringLiteral("Changed"));
        if (dicBool(d, reckey::kDeleted) && !(network && hasSyncData(d)))
            array.removeAt(i);
    }
}

} // namespace orv
