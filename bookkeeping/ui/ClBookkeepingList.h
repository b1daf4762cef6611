#pragma once
// The editing gestures the bookkeeping lists (journal and rules, accounts,
// fixed assets) share: edit, take and double-click open the row's record in
// the list's editor; edit with the Option key held marks the marked records
// as changed, after asking.

#include "framework/ui/ClBase.h"

namespace orv {

class ClBookkeepingList : public ClBase {
    Q_OBJECT
public:
    using ClBase::ClBase;

    // The store indexes of the selected rows, in display order.
    QList<qint64> markedIndexes() const;

    void editEntry(QObject *sender) override;
    void takeEntry(QObject *sender) override { editEntry(sender); }
    void doubleClick(QObject *sender) override;
    void markChanged();

protected:
    // The number of records in the list's store.
    virtual qint64 recordCount() const = 0;
    virtual void openEditor(qint64 index, qint64 dispPos, bool isNew) = 0;
    // Marks the records as changed in the list's store.
    virtual void setRecordsChanged(const QList<qint64> &indexes) = 0;
};

} // namespace orv
