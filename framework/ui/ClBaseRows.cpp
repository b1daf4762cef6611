#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/RecordPass.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListSearch.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClBaseParts.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/ListTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <algorithm>

namespace orv {

namespace {
using reckey::kDeleted;
using clbase::loc;
} // namespace

// ---------------------------------------------------------------- recalculation

void ClBase::calcDisp(int mode)
{
    if (listTiming().calcDispStart_ms == 0)
        listTiming().calcDispStart_ms = qint64(msTimer());
    // Qt clears the selection in a reset; that is no marking by the user.
    NoSaveMarks = true;
    model_->beginRebuild();
    ListFilterPass::Setup setup;
    setup.data = data();
    setup.base = baseDic();
    setup.groups = groupArray_;
    setup.filter = aktFilter;
    setup.search = searchstring;
    setup.texts = searchTexts();
    setup.narrowable = searchNarrowable();
    setup.typing = typing_;
    setup.keepRows = true;
    setup.wordTest = [this](const Dict &record, const QString &word) { return compareStringWithPart(record, word); };
    setup.conditionFor = [this](const Dict &group) { return conditionTest(group); };
    pass_.begin(std::move(setup));
    allCount_ = -1;
    markedRowsFound_.reset();
    if (!pass_.rowsKept())
        fillDisp();
    else if (!fixedRecords_ && marksKnown_ && marksStamp_ == recordMutationCount() && data().same(marksData_))
        markedRowsFound_ = pass_.rowsOf(markedRecords_); // the records saveMarks marked, and no others since
    allCount_ = pass_.end(allCount_);
    model_->endRebuild();
    NoSaveMarks = false;
    shownSerial_ = store_ ? store_->changeSerial() : 0;

    if (modulName.isEmpty())
        errorBox(QString::fromUtf8(texts::kModulNameEmpty));
    if (g.debug)
        protocolLog(texts::kCalcDispLog, data().count(), modulName, qint64(msTimer()) - listTiming().calcDispStart_ms);
    listTiming().calcDispStart_ms = 0;
    // The marks were collected on the way when every row came through
    // calcCondition; otherwise they are read from the rows.
    if (markedRowsFound_)
        selectRows(*markedRowsFound_);
    else if (!fixedRecords_ && pass_.passedCount() == pass_.rowCount())
        selectRows(pass_.markedRows());
    else
        restoreMarks();
    showInfoline();
    // A reset drops the selection without a signal: the items that need
    // one follow the marks as they are now.
    validateToolbarItems();
    if (mode == 2)
        scrollToButtom();
    else if (mode == 1)
        scrollToTop(0);
    redrawTable();
    Q_EMIT displayChanged();
}

void ClBase::fillDisp()
{
    const Dict base = baseDic();
    const RecordSelection records = searchedRecords();
    qint64 all = 0;
    for (const Dict &record : RecordPass(records)) {
        if (record.entries().flag(DictEntries::DeletedFlag)) {
            if (!g.showDeleted)
                continue;
        } else {
            ++all;
        }
        calcCondition(record, base);
    }
    allCount_ = all;
}

bool ClBase::calcCondition(const Dict &record, const Dict &base) { return pass_.calcCondition(record, base); }

bool ClBase::addIfSearched(const Dict &record) { return pass_.addIfSearched(record); }

bool ClBase::compareAllStrings(const Dict &record) const
{
    if (pass_.active())
        return pass_.compareAllStrings(record);
    if (searchstring.isEmpty())
        return true;
    return compareAllWords(searchWords(searchstring),
                           [this, &record](const QString &w) { return compareStringWithPart(record, w); });
}

bool ClBase::compareStringWithPart(const Dict &record, const QString &word) const
{
    if (word.isEmpty())
        return true;
    return containsSearchWord(word, dicString(record, QStringLiteral("Name")));
}

bool ClBase::checkCondition(const Dict &, const Dict &) const { return false; }

std::function<bool(const Dict &)> ClBase::conditionTest(const Dict &group) const
{
    return [this, group](const Dict &record) { return checkCondition(record, group); };
}

void ClBase::showInfoline()
{
    const Array records = data();
    if (allCount_ < 0) {
        qint64 all = 0;
        for (const Value &v : records.items()) {
            if (!dicBool(v.dictRef(), kDeleted))
                ++all;
        }
        allCount_ = all;
    }
    const qint64 marked = listView()->selectionModel()->selectedRows().size();
    if (g.debug)
        markInfo->setText(
            fmt(loc(texts::kInfoLineDebug), marked, numberOfRows(), allCount_, records.count() - allCount_));
    else
        markInfo->setText(fmt(loc(texts::kInfoLine), marked, numberOfRows(), allCount_));
}

void ClBase::followStore()
{
    if (!store_ || !isVisible() || store_->changeSerial() == shownSerial_ || QApplication::activeModalWidget() ||
        listView()->indexWidget(listView()->currentIndex()))
        return;
    saveMarks();
    calcDisp(0);
}

bool ClBase::mayReadSearchTextsAhead() const
{
    return store_ && (isVisible() || readsSearchTextsHidden()) && !QApplication::activeModalWidget() &&
           !pass_.active();
}

void ClBase::readSearchTextsAhead(const std::function<bool()> &enough)
{
    if (mayReadSearchTextsAhead())
        readSearchTextsNow(enough);
}

namespace {

// What one part of the read after a list opened takes at most (as a tick
// of the program's timer): a key or a paint waits for no more than that.
constexpr qint64 kOpeningReadPart_ms = 40;
// The time one opening reads at most, in parts (a million bookings take
// eight parts of the longest).
constexpr qint64 kOpeningRead_ms = 64 * kOpeningReadPart_ms;

} // namespace

qint64 ClBase::openingReadPart_ms() const { return kOpeningReadPart_ms; }

void ClBase::showEvent(QShowEvent *event)
{
    ClMyWindow::showEvent(event);
    if (openingReadParts_ > 0 || !keepsSearchTexts() || searchTextsRead())
        return;
    // The first part once the rows are painting: the window shows first.
    openingReadParts_ = int(kOpeningRead_ms / std::max<qint64>(openingReadPart_ms(), 1));
    openingPartAfterPaint_ = true;
    listView()->viewport()->installEventFilter(this);
}

bool ClBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == listView()->viewport() && openingPartAfterPaint_) {
        listView()->viewport()->removeEventFilter(this);
        openingPartAfterPaint_ = false;
        if (openingReadParts_ > 0 && !openingPartQueued_)
            queueOpeningReadPart();
    }
    return ClMyWindow::eventFilter(watched, event);
}

void ClBase::queueOpeningReadPart()
{
    openingPartQueued_ = true;
    QMetaObject::invokeMethod(this, &ClBase::readSearchTextsPartAfterOpening, Qt::QueuedConnection);
}

void ClBase::readSearchTextsPartAfterOpening()
{
    openingPartQueued_ = false;
    if (openingReadParts_ <= 0)
        return;
    // Rows a key recalculated are painted first, and the paint queues the
    // part again: a key typed right after the window opened is shown
    // without a part's wait in between. A part gives way to one paint, not
    // to every one, so that the read goes on while keys follow each other.
    if (openingPartAfterPaint_ && !openingPartGaveWay_) {
        openingPartGaveWay_ = true;
        return;
    }
    openingPartGaveWay_ = false;
    // Hidden again, a box up or a recalculation under way: the timer reads on.
    if (!isVisible() || !mayReadSearchTextsAhead() || searchTextsRead()) {
        openingReadParts_ = 0;
        return;
    }
    QElapsedTimer spent;
    spent.start();
    const qint64 most = openingReadPart_ms();
    readSearchTextsNow([&spent, most] { return spent.elapsed() >= most; });
    if (searchTextsRead() || --openingReadParts_ == 0) {
        openingReadParts_ = 0;
        return;
    }
    queueOpeningReadPart();
}

void ClBase::readSearchTextsNow(const std::function<bool()> &enough)
{
    if (const std::optional<SearchTexts> texts = searchTexts())
        pass_.readSearchTextsAhead(data(), *texts, enough);
}

void ClBase::readSearchTextsOfLists(qint64 ms)
{
    QElapsedTimer spent;
    spent.start();
    const auto enough = [&spent, ms] { return spent.elapsed() >= ms; };
    QList<ClBase *> hidden;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<ClBase *>(w)) {
            if (!list->isVisible()) {
                hidden << list;
            } else if (!enough()) {
                // A list shown reads no longer per tick than a part after
                // its opening: a key typed into it meanwhile waits for no
                // more than that.
                QElapsedTimer part;
                part.start();
                const qint64 most = std::min(ms, list->openingReadPart_ms());
                list->readSearchTextsAhead([&] { return enough() || part.elapsed() >= most; });
            }
        }
    for (ClBase *list : std::as_const(hidden))
        if (!enough())
            list->readSearchTextsAhead(enough);
}

void ClBase::redrawTable()
{
    listView()->viewport()->update();
    // While the read after opening goes on, its next part waits for this
    // paint.
    if (openingReadParts_ > 0 && !openingPartAfterPaint_) {
        openingPartAfterPaint_ = true;
        listView()->viewport()->installEventFilter(this);
    }
}

// ---------------------------------------------------------------- sorting

void ClBase::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    if (!store_ || data().count() == 0)
        return;
    saveMarks();
    store_->sortData(key, ascending);
    store_->setListChanged(true);
    calcDisp(1);
}

void ClBase::reloadGroupsAndSort(const Array &groups, int mode)
{
    setGroupArray(groups);
    setFilterMenu(false);
    setColumnSort(store_ ? store_->sortRoot() : Dict());
    calcDisp(mode);
}

void ClBase::setColumnSort(const Dict &sortDic)
{
    if (!sortDic)
        return;
    const int column = model_->columnOf(dicString(sortDic, QStringLiteral("SortKey")));
    if (column < 0)
        return;
    const QSignalBlocker block(listHeader());
    listHeader()->setSortIndicator(column, dicBool(sortDic, QStringLiteral("SortReverse")) ? Qt::AscendingOrder
                                                                                           : Qt::DescendingOrder);
}

} // namespace orv
