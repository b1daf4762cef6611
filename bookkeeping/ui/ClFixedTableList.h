#pragma once
// The part the list windows of the fixed-table stores (accounts, account
// groups, fixed assets) share: the window bound to the present firm's
// store and its slot of "Buchungen", the rows' records and dictionaries,
// the count of live records, the change mark, delete, colour and inactive
// for the marked records, the column sort, the window title's unsaved
// mark and the counts Debug adds to the info line. A kind kept in the
// user's order moves its records by dragging rows. The window adds its
// columns, menus and figures.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ui/ClBookkeepingList.h"
#include "core/Globals.h"
#include "core/text/Format.h"

#include <QComboBox>
#include <QMouseEvent>
#include <functional>

namespace orv {

template <class Store> class ClFixedTableList : public ClBookkeepingList {
public:
    using Record = typename Store::Record;
    using Kind = typename Store::Kind;

    Dict rowRecord(qsizetype row) const override { return store().recDic(recordIndexOfRow(row)); }

protected:
    struct Setup {
        QString title;
        // The filter popup's entries, tags from 0.
        QStringList filters;
        // Kinds kept in the user's order: the MIME type dragged rows travel
        // under and what moves their records, by their Links, before the
        // record at an index.
        QString dragType;
        std::function<void(const QList<qint32> &links, qint64 before)> moveBefore;
    };
    ClFixedTableList(QWidget *parent, Setup setup) : ClBookkeepingList(parent)
    {
        modulName = store().modulName();
        showNameKey = QStringLiteral("Name");
        setWindowTitle(setup.title);
        for (qsizetype tag = 0; tag < setup.filters.size(); ++tag)
            filterPopup->addItem(setup.filters.at(tag), qint64(tag));
        groupMenuPos = 1000; // no group filter
        attachStore();
        if (setup.moveBefore)
            setRowReorder({.mimeType = setup.dragType,
                           .link = [](qint64 index) { return (store().rec(index).*Kind::kGetLink)(); },
                           .sortedByPosition = [] { return store().sortKey() == Kind::kPositionSortKey; },
                           .moveBefore = std::move(setup.moveBefore)});
    }

    static Store &store() { return *Store::adr4c(); }
    // The present firm's store (at each reload: the firm may have changed).
    void attachStore()
    {
        setStore(Store::adr4c());
        setFixedRecords(&ClBuchung::adr4c()->slotDesc(Kind::kSlot));
    }
    qint64 recordCount() const override { return store().count(); }
    void setRecordsChanged(const QList<qint64> &indexes) override
    {
        for (const qint64 i : indexes)
            store().setRecordChanged(i);
    }
    // "Alle" of the info line: the records not deleted.
    void countLiveRecords() { allCount_ = store().liveCount(); }
    // The "Pos" column: the place in the user's order (in Debug also the
    // open-editor mark and the dictionary index).
    static QString positionText(const Record &r, const Dict &d)
    {
        return g.debug ? fmt("%ld:%lX:%ld", qint64(r.listPosition()), qint64(dicHas(d, QStringLiteral("OpenDialog"))),
                             qint64((r.*Kind::kGetDic)()))
                       : QString::number(r.listPosition());
    }
    // What Debug adds to the info line: the records and dictionaries.
    static QString debugCounts()
    {
        return g.debug ? fmt(" %ld %ld", store().count(), qint64(store().data().count())) : QString();
    }
    // The title's mark while "Buchungen" has unsaved changes.
    static QString unsavedMark() { return ClBuchung::adr4c()->fileChanged() ? QStringLiteral("* ") : QString(); }
    // Window managers often take Alt-click: Ctrl+Shift-click does the same.
    static bool isAltClick(const QMouseEvent *event)
    {
        const Qt::KeyboardModifiers m = event->modifiers();
        return (m & Qt::AltModifier) || ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier));
    }

    void sortStoreByColumn(const Dict &sortDic, const QString &key, bool ascending, int sortKey)
    {
        sortByColumn(sortDic, key, ascending, sortKey, [](int code, bool descending) {
            store().setSortDescending(descending);
            store().sortRecords(code);
        });
    }
    bool deleteMarkedRecords(const std::function<QString(qint64 index)> &refusalOf = {})
    {
        return deleteMarked([](qint64 index) { store().deleteRecord(index, true); }, refusalOf);
    }
    void colorMarkedRecords(const std::optional<QColor> &color)
    {
        colorMarked(color, [](qint64 index) { return store().recDic(index); });
    }
    bool setMarkedRecordsInaktiv(const QString &question)
    {
        return setMarkedInaktiv(question, [](qint64 index) { return store().recDic(index); });
    }
};

} // namespace orv
