/*
 * Keeps the view's selection and the marks stored with the records in step. saveMarks() writes the
 * selection into the records and restoreMarks() rebuilds it from them; lists with fixedRecords_
 * keep marks in that store, others in the kMark field. Code that sets the selection from marks
 * raises NoSaveMarks meanwhile, so selectionDidChange() does not write it straight back.
 */
#include "framework/ui/ClBase.h"

#include "core/record/Accessors.h"
#include "framework/FixedRecordMarks.h"
#include "framework/ui/ClBaseParts.h"
#include "framework/ui/ListTableModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace orv {

namespace {
using clbase::kMark;
} // namespace

// ---------------------------------------------------------------- marks

QList<qsizetype> ClBase::selectedRows() const
{
    QList<qsizetype> rows;
    for (const QModelIndex &i : listView()->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no row order, so the rows are sorted to make callers work from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ClBase::saveMarks()
{
    if (NoSaveMarks)
        return;
    // Every mark in the store is cleared first, including those of records not displayed, and then
    // set again for the selection.
    if (fixedRecords_) {
        clearFixedRecordMarks(*fixedRecords_);
        for (const qsizetype row : selectedRows())
            setFixedRecordMark(*fixedRecords_, recordIndexOfRow(row), true);
        return;
    }
    const quint64 before = recordMutationCount();
    // If no record changed since the last save and the data is the same array, the marks sit
    // exactly on the remembered records. With 3 marked among 10000 that means 3 removals instead
    // of a full scan.
    if (marksKnown_ && marksStamp_ == before && data().same(marksData_)) {
        for (const Dict &d : std::as_const(markedRecords_))
            d.remove(kMark);
    } else {
        for (const Value &v : data().items()) {
            const Dict d = v.toDict();
            if (d.contains(kMark))
                d.remove(kMark);
        }
    }
    markedRecords_.clear();
    for (const qsizetype row : selectedRows()) {
        const Dict d = rowRecord(row);
        setDicBool(d, kMark, true);
        markedRecords_ << d;
    }
    // Taken after the marks are written, since they raise the count themselves. With 500 before
    // and 504 now, 504 is kept, and the next save takes the short way if the count still stands
    // there.
    marksStamp_ = recordMutationCount();
    marksData_ = data();
    marksKnown_ = true;
    // The marks are counted as changes (they are saved and synced), but no
    // search text holds them, and a filter that reads them narrows nothing:
    // what the last search found still holds unless someone else changed a
    // record since.
    pass_.settleOwnChange(before, searchNarrowable());
}

// Goes through the displayed rows only; a marked record that is not shown keeps its mark but is
// not selected.
void ClBase::restoreMarks()
{
    if (fixedRecords_) {
        QList<qsizetype> rows;
        for (qsizetype row = 0; row < numberOfRows(); ++row)
            if (fixedRecordMarked(*fixedRecords_, recordIndexOfRow(row)))
                rows << row;
        selectRows(rows);
        return;
    }
    QList<qsizetype> rows;
    const qsizetype n = numberOfRows();
    for (qsizetype row = 0; row < n; ++row) {
        if (dicBool(rowRecord(row), kMark))
            rows << row;
    }
    selectRows(rows);
}

// Expects ascending rows, since neighbours are joined into one range: 2, 3, 4, 7 become 2 to 4 and
// 7. An empty list clears the selection.
void ClBase::selectRows(const QList<qsizetype> &rows)
{
    NoSaveMarks = true;
    QItemSelection selection;
    // Kept at 0 or above for a model that has no columns yet.
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(model_->index(int(rows.at(i)), 0), model_->index(int(rows.at(j)), lastColumn));
        i = j + 1;
    }
    listView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    NoSaveMarks = false;
}

// Acts like a click: NoSaveMarks stays as it is, so the change may be saved as marks. With extend
// the existing selection is kept.
void ClBase::markRow(qsizetype row, bool extend)
{
    if (row < 0 || row >= numberOfRows())
        return;
    const QModelIndex index = model_->index(int(row), 0);
    listView()->selectionModel()->select(index,
                                         (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                             QItemSelectionModel::Rows);
    // Moves the current cell along without touching the selection just made.
    listView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ClBase::unmarkRow(qsizetype row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    listView()->selectionModel()->select(model_->index(int(row), 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ClBase::selectionDidChange()
{
    // The info line and toolbar follow every change of selection, even when saving is held back.
    if (!NoSaveMarks)
        saveMarks();
    showInfoline();
    validateToolbarItems();
}

// ---------------------------------------------------------------- fixed-size records

qint64 ClBase::recordIndexOfRow(qsizetype row) const
{
    // -1 stands for no record: either the list has no fixed-size store or the row is not
    // displayed.
    if (!fixedRecords_ || row < 0 || row >= displayedCount)
        return -1;
    return fixedRecordOfRow(*fixedRecords_, row);
}

// Writes the mark into the store directly and then lets the selection follow. The store may be
// another than the list's own, but the row must lie within this list.
void ClBase::markRow(qsizetype row, StoreDesc *w, bool mark)
{
    if (!w || row < 0 || row >= numberOfRows())
        return;
    setFixedRecordMark(*w, w == fixedRecords_ ? recordIndexOfRow(row) : fixedRecordOfRow(*w, row), mark);
    // Without this, saveMarks() could clear and rewrite all marks of the list's store for this
    // single row.
    NoSaveMarks = true;
    listView()->selectionModel()->select(model_->index(int(row), 0),
                                         (mark ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                             QItemSelectionModel::Rows);
    NoSaveMarks = false;
}

void ClBase::unmarkAllRows(StoreDesc *w)
{
    if (!w)
        return;
    clearFixedRecordMarks(*w);
    NoSaveMarks = true;
    listView()->selectionModel()->clearSelection();
    NoSaveMarks = false;
}

// Leaves exactly one record marked. The selection is rebuilt from fixedRecords_, so it shows the
// new mark if w is that store and the record is displayed.
void ClBase::markOneEntry(qint64 recordIndex, StoreDesc *w)
{
    if (!w)
        return;
    clearFixedRecordMarks(*w);
    setFixedRecordMark(*w, recordIndex, true);
    restoreMarks();
}

} // namespace orv
