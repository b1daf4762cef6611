/*
 * Allocates a list entry's Link by taking the larger of two counts, the highest among the array's
 * entries and the mark kept in `root`, adding one and putting the station number above it. The new
 * count goes back to the mark and, while a batch runs, to a table shared by the whole process,
 * which then replaces the pass over the entries.
 */
#include "core/record/ListLink.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/time/TimeBase.h"

#include <QHash>
#include <QPair>

namespace orv {

namespace {
const QString kHighWater = QStringLiteral("ListLinkMax");
} // namespace

namespace {

// The highest count of each list seen in the running batch, by the
// identity of the list's array and its name.
struct BatchState {
    bool active = false;
    QHash<QPair<const void *, QString>, qint64> highest;
};

BatchState &batch()
{
    static BatchState state;
    return state;
}

qint64 highestCount(const Array &array, const QString &name)
{
    BatchState &b = batch();
    const QPair<const void *, QString> key{array.identity(), name};
    if (b.active)
        if (const auto it = b.highest.constFind(key); it != b.highest.constEnd())
            return *it;
    // The mask drops the station bits, so entries of all stations share one count per list.
    qint64 m = 0;
    const QString link = reckey::kLink;
    for (const Value &v : array.items())
        m = std::max(m, dicLong(v.toDict(), link) & kListLinkCountMask);
    return m;
}

void noteGiven(const Array &array, const QString &name, qint64 count)
{
    if (batch().active)
        batch().highest.insert({array.identity(), name}, count);
}

} // namespace

// `outer_` is set before the body turns the batch on, so only the outermost one sees it off.
ListLinkBatch::ListLinkBatch() : outer_(!batch().active) { batch().active = true; }

ListLinkBatch::~ListLinkBatch()
{
    if (!outer_)
        return;
    // The keys are bare addresses that keep no array alive; kept longer, a count could pass to
    // another array at the same address.
    batch().active = false;
    batch().highest.clear();
}

qint64 calcNextListLink(const Array &array, const QString &name, const Dict &root)
{
    const quint64 start = msTimer();
    qint64 m = highestCount(array, name);
    const Dict marks = root ? dicDic(root, kHighWater) : Dict();
    m = std::max(m, dicLong(marks, name) & kListLinkCountMask);
    if (m > 0xFF0000)
        errorBox(QStringLiteral("Listbox-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
    // The count must never run into the station number.
    if (m >= kListLinkCountMask)
        return 0;
    setDicLong(marks, name, m + 1);
    noteGiven(array, name, m + 1);
    // Reading the station stores 0 when the key is absent. Station 2 with m = 41 gives 42 + 2 *
    // 16777216 = 33554474.
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0) & 0xFF;
    if (g.debug)
        protocolLog("calcNextListLink %@ %ld = %lld ms", name, array.count(), qint64(msTimer() - start));
    return m + 1 + station * (kListLinkCountMask + 1);
}

} // namespace orv
