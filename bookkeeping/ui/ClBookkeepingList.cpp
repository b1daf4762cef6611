/*
 * Carries the actions that work on the marked rows of a bookkeeping list: edit, mark as changed,
 * delete, colour, set inactive, sort and reorder by drag. Table rows are first turned into record
 * indexes, where a negative index means no record. What differs between the stores is passed in as
 * functions, such as deleteOne, dicOf or the members of reorder_, while questions, loops and
 * change marks are handled here. Some actions recompute the list themselves; deleteMarked() and
 * setMarkedInaktiv() only return true and leave that to the caller.
 */
#include "bookkeeping/ui/ClBookkeepingList.h"
#include "core/text/CountText.h"

#include "bookkeeping/ClBuchung.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/ToolbarItems.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/MarkedActions.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QMimeData>

namespace orv {

// Drops rows whose index lies outside the store: with 10 records the indexes 0 to 9 are kept, -1
// and 10 are not. Callers can therefore use the result without checking it again.
QList<qint64> ClBookkeepingList::markedIndexes() const
{
    QList<qint64> indexes;
    for (const qsizetype row : selectedRows())
        if (const qint64 i = recordIndexOfRow(row); i >= 0 && i < recordCount())
            indexes << i;
    return indexes;
}

// With the Option key held, the same command marks the rows as changed. Otherwise only the first
// of the selected rows is opened.
void ClBookkeepingList::editEntry(QObject *)
{
    if (editorfields::optionKeyDown()) {
        markChanged();
        return;
    }
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (const qint64 index = recordIndexOfRow(rows.first()); index >= 0)
        openEditor(index, rows.first(), false);
}

// Takes the table's current row, not the first selected one, so the row under the double click
// opens even when several are marked.
void ClBookkeepingList::doubleClick(QObject *)
{
    const int row = listView()->currentIndex().row();
    if (const qint64 index = recordIndexOfRow(row); index >= 0)
        openEditor(index, row, false);
}

void ClBookkeepingList::addPeriodToolbarItem(const std::function<void()> &choosePeriod)
{
    toolbarItem(toolbarItems, QStringLiteral("Zeitraum"), QStringLiteral("Zeitraum"),
                QStringLiteral("Zeitraum für sichtbare Buchungen"),
                QIcon::fromTheme(QStringLiteral("x-office-calendar")), nullptr, choosePeriod);
}

void ClBookkeepingList::markChanged()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askYes(countText(qint64(marked.size()), QStringLiteral("markierten Datensatz"),
                                              QStringLiteral("markierte Datensätze")) +
                                    QStringLiteral(" als geändert markieren?")))
        return;
    setRecordsChanged(marked);
    calcDisp(0);
}

// The list is reloaded on every show event, before the base class handles it, so changes made
// while the window was hidden are picked up.
void ClBookkeepingList::showEvent(QShowEvent *event)
{
    reload();
    ClBase::showEvent(event);
}

void ClBookkeepingList::sortByColumn(const Dict &sortDic, const QString &key, bool ascending, int sortCode,
                                     const std::function<void(int sortCode, bool descending)> &sortStore)
{
    // The marks are saved before the store is sorted, because sorting changes which record stands
    // at which index.
    saveMarks();
    setDicStr(sortDic, QStringLiteral("SortKey"), key);
    setDicBool(sortDic, QStringLiteral("SortReverse"), ascending);
    ClBuchung::adr4c()->setListChanged(true);
    // A negative code means that the store has no sort for this column: the key is still
    // remembered, but the records keep their order and the table is only redrawn.
    if (sortCode < 0) {
        redrawTable();
        return;
    }
    sortStore(sortCode, !ascending);
    calcDisp(0);
}

// The indexes are collected once before the loop, so deleteOne must not shift the other records. A
// non-empty text from refusalOf is shown and skips just that record; the result is true once the
// user has agreed, even if every record was refused.
bool ClBookkeepingList::deleteMarked(const std::function<void(qint64 index)> &deleteOne,
                                     const std::function<QString(qint64 index)> &refusalOf)
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askDelete(marked.size()))
        return false;
    for (const qint64 i : marked) {
        const QString refusal = refusalOf ? refusalOf(i) : QString();
        if (refusal.isEmpty())
            deleteOne(i);
        else
            errorBox(refusal);
    }
    return true;
}

// No colour, or an invalid one, removes the entry "Color". dicOf must return the record's own
// dictionary, as the change is written straight into it. The rows stay the same, so repainting is
// enough.
void ClBookkeepingList::colorMarked(const std::optional<QColor> &color, const std::function<Dict(qint64 index)> &dicOf)
{
    for (const qint64 i : markedIndexes()) {
        const Dict d = dicOf(i);
        if (color && color->isValid())
            setDicObject(d, QStringLiteral("Color"), Value(fromQColor(*color)));
        else
            d.remove(QStringLiteral("Color"));
        setRecordsChanged({i});
    }
    model()->refreshAll();
}

bool ClBookkeepingList::setMarkedInaktiv(const QString &question, const std::function<Dict(qint64 index)> &dicOf)
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askYes(question))
        return false;
    for (const qint64 i : marked) {
        setDicBool(dicOf(i), QStringLiteral("Inaktiv"), true);
        setRecordsChanged({i});
    }
    return true;
}

// ---------------------------------------------------------------- reordering by drag

QStringList ClBookkeepingList::rowMimeTypes() const
{
    if (reorder_.mimeType.isEmpty())
        return ClBase::rowMimeTypes();
    return {reorder_.mimeType};
}

// An empty reorder_.mimeType means that this list has no reordering of its own; all four drag
// methods then hand over to ClBase.
bool ClBookkeepingList::movesRows() const { return !reorder_.mimeType.isEmpty() || ClBase::movesRows(); }

QMimeData *ClBookkeepingList::rowsMimeData(const QList<qsizetype> &rows) const
{
    if (reorder_.mimeType.isEmpty())
        return ClBase::rowsMimeData(rows);
    const Array links = Array::make();
    // The drag carries the records' links instead of row numbers, and rows without a record are
    // left out.
    for (const qsizetype row : rows)
        if (const qint64 i = recordIndexOfRow(row); i >= 0)
            links.append(Value(qint64(reorder_.link(i))));
    auto *mime = new QMimeData();
    mime->setData(reorder_.mimeType, encodeArchive(Value(links)));
    return mime;
}

bool ClBookkeepingList::dropRows(const QMimeData *mime, qsizetype row)
{
    if (reorder_.mimeType.isEmpty())
        return ClBase::dropRows(mime, row);
    if (!mime->hasFormat(reorder_.mimeType))
        return false;
    // The order is changed only while the list is sorted by position; under another sort the row
    // dropped on would say nothing about the position meant.
    if (!reorder_.sortedByPosition()) {
        errorBox(QStringLiteral("||Zum Umordnen muss nach Position sortiert sein"));
        return false;
    }
    const std::optional<Value> decoded = decodeArchive(mime->data(reorder_.mimeType));
    if (!decoded)
        return false;
    QList<qint32> links;
    for (const Value &v : decoded->toArray().items())
        links << qint32(v.toLongLong());
    // A drop on a shown row moves the records before that row's record. Any other row means the
    // end: with 5 rows shown, row 5 or -1 gives recordCount() as the target.
    const qint64 target = row >= 0 && row < numberOfRows() ? recordIndexOfRow(row) : recordCount();
    reorder_.moveBefore(links, target);
    calcDisp(0);
    return true;
}

} // namespace orv
