#pragma once
// What the bookkeeping lists (journal and rules, accounts, account groups,
// fixed assets) share: edit, take and double-click open the row's record in
// the list's editor; edit with the Option key held marks the marked records
// as changed, after asking; showing the window reloads it from the present
// firm's stores; a click on a column header stores the sort and sorts the
// store by the column's sort code. A list that keeps its records in the
// user's order moves them by dragging rows (setRowReorder).

#include "framework/ui/ClBase.h"

#include <functional>

namespace orv {

class ClBookkeepingList : public ClBase {
    Q_OBJECT
public:
    using ClBase::ClBase;

    // The present firm's store, the stored sort and the rows (firm start,
    // showing again).
    virtual void reload() = 0;

    // The store indexes of the selected rows, in display order.
    QList<qint64> markedIndexes() const;

    void editEntry(QObject *sender) override;
    void takeEntry(QObject *sender) override { editEntry(sender); }
    void doubleClick(QObject *sender) override;
    void markChanged();

    Dict dumpRecord(qsizetype row) const override { return rowRecord(row); }
    QStringList rowMimeTypes() const override;
    bool movesRows() const override;
    QMimeData *rowsMimeData(const QList<qsizetype> &rows) const override;
    bool dropRows(const QMimeData *data, qsizetype row) override;

protected:
    // Dragging rows moves their records in the user's order while the list
    // is sorted by position; the rows travel as their records' Links under
    // the list's own MIME type.
    struct RowReorder {
        QString mimeType;
        std::function<qint32(qint64 index)> link;
        std::function<bool()> sortedByPosition;
        // Moves the records of the Links before the record at the index (the
        // record count: to the end).
        std::function<void(const QList<qint32> &links, qint64 before)> moveBefore;
    };
    void setRowReorder(RowReorder reorder) { reorder_ = std::move(reorder); }

    // A new column sort: kept in sortDic, the journal's list data marked as
    // changed, then the store sorted by sortStore on the column's sort code
    // (a column without one, below 0, is only redrawn).
    void sortByColumn(const Dict &sortDic, const QString &key, bool ascending, int sortCode,
                      const std::function<void(int sortCode, bool descending)> &sortStore);

    // After asking: each marked record soft-deleted by deleteOne, or the
    // reason refusalOf gives against it shown. Soft deletes move nothing, so
    // the indexes stay valid. False when nothing was marked or the user declined.
    bool deleteMarked(const std::function<void(qint64 index)> &deleteOne,
                      const std::function<QString(qint64 index)> &refusalOf = {});
    // Sets (without a valid colour: removes) the colour of the marked
    // records, each marked as changed, and refreshes the rows.
    void colorMarked(const std::optional<QColor> &color, const std::function<Dict(qint64 index)> &dicOf);
    // After asking the question: the marked records set inactive, each
    // marked as changed. False when nothing was marked or the user declined.
    bool setMarkedInaktiv(const QString &question, const std::function<Dict(qint64 index)> &dicOf);

    // The toolbar item "Zeitraum": the period of the bookings shown.
    void addPeriodToolbarItem(const std::function<void()> &choosePeriod);

    void showEvent(QShowEvent *event) override;
    // The number of records in the list's store.
    virtual qint64 recordCount() const = 0;
    virtual void openEditor(qint64 index, qint64 dispPos, bool isNew) = 0;
    // Marks the records as changed in the list's store.
    virtual void setRecordsChanged(const QList<qint64> &indexes) = 0;

private:
    RowReorder reorder_;
};

} // namespace orv
