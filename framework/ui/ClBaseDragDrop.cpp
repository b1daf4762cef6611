/*
 * Lets the user reorder records by dragging rows within a list. rowsMimeData() packs the links of
 * the dragged rows, and dropRows() finds the records again by link, moves them in front of the row
 * dropped on and renumbers "Pos". With syncing on, the new order is also written into a record of
 * its own. All of it needs a store and noMove unset.
 */
#include "framework/ui/ClBase.h"

#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFunctions.h"
#include "framework/RecordReorder.h"
#include "framework/RecordStore.h"

#include <QMimeData>

namespace orv {

namespace {
using reckey::kDeleted;
using reckey::kLink;
} // namespace

// ---------------------------------------------------------------- reordering by drag and drop

QStringList ClBase::rowMimeTypes() const
{
    if (noMove || !store_)
        return {};
    // The module name is part of the type, so rows from a list of another module do not match.
    return {QStringLiteral("application/x-orvidan-") + modulName};
}

bool ClBase::movesRows() const { return !noMove && store_; }

// The caller takes over the returned object; nullptr means that rows cannot be dragged here.
QMimeData *ClBase::rowsMimeData(const QList<qsizetype> &rows) const
{
    if (noMove || !store_)
        return nullptr;
    const Array links = Array::make();
    // Links are packed instead of row numbers, because a row number holds only as long as the
    // display stays the same.
    for (const qsizetype row : rows)
        links.append(Value(dicLong(rowRecord(row), kLink)));
    auto *mime = new QMimeData();
    mime->setData(rowMimeTypes().constFirst(), encodeArchive(Value(links)));
    return mime;
}

bool ClBase::dropRows(const QMimeData *mime, qsizetype row)
{
    if (noMove || !store_)
        return false;
    const std::optional<Value> decoded = decodeArchive(mime->data(rowMimeTypes().constFirst()));
    if (!decoded)
        return false;
    // The rows show another order than the manual one: renumbering "Pos"
    // from it would throw the manual order away.
    if (const QString key = store_->sortKey(); !key.isEmpty() && key != QLatin1String("Pos")) {
        errorBox(QString::fromUtf8(texts::kMoveOnlyInPosOrder));
        return false;
    }
    const Array records = data();
    // Taken before anything moves, as the row number refers to the current display. A row outside
    // the list, such as a drop below the last one, gives no anchor.
    const Dict anchor = row >= 0 && row < numberOfRows() ? rowRecord(row) : Dict();
    QList<Dict> moving;
    for (const Value &link : decoded->toArray().items()) {
        // A link without a record is reported, and the remaining rows still move.
        const Dict record = dic4Link(records, link.toLongLong());
        if (record)
            moving.append(record);
        else
            errorBox(QString::fromUtf8(texts::kDropNotFound));
    }
    // The anchor must be the very record object in this array, not an equal one; otherwise nothing
    // moves.
    if (!anchor || records.indexOfIdentical(Value(anchor)) >= 0)
        moveRecordsBefore(records, moving, anchor);
    // Deleted records are skipped and keep their old number: with A, a deleted B and C, A gets 1
    // and C gets 2.
    qint64 pos = 0;
    for (const Value &v : records.items())
        if (!dicBool(v.toDict(), kDeleted))
            setDicLong(v.toDict(), QStringLiteral("Pos"), ++pos);
    store_->setListChanged(true);
    store_->clearLinkIndex();
    calcDisp(0);
    if (syncOrder && prefLong(QStringLiteral("ClientServer"), 0) >= 1) {
        Dict order;
        for (const Value &v : records.items())
            if (dicHas(v.toDict(), QStringLiteral("Order"))) {
                order = v.toDict();
                break;
            }
        if (!order)
            order = store_->addListEntry(Dict(), true);
        // Flagged as deleted, the order record gets no "Pos" in the loop above.
        setDicBool(order, kDeleted, true);
        setDicStr(order, QStringLiteral("Name"), QString::fromUtf8(texts::kOrderTab));
        const Array links2 = Array::make();
        // Deleted records are listed too, so this holds the sequence of the whole array and not
        // just of the visible rows.
        for (const Value &v : records.items())
            links2.append(Value(dicLong(v.toDict(), kLink)));
        setDicObject(order, QStringLiteral("Order"), Value(links2));
        setChanged(order);
    }
    return true;
}

} // namespace orv
