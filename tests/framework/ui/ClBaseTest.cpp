/*
 * Google Test cases that drive a firm list window through its widgets and keys, then check the
 * rows shown, the record dictionaries, the preferences and the prompts. The fixture fills the
 * global firm array in SetUp, and open() then builds the store, the window and a model checker on
 * top, so a test that needs special records changes them before opening. Firm records are shared
 * handles: a change made through the global array is a change to what the window shows. Window
 * settings go through the global preferences and the sort through the store's root dictionary,
 * which is why several tests open a second window on the same store to see what was kept. Further
 * list classes in the tests add a check-box column or replace the records by fixed-size byte
 * records, and one test runs the base list alone.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "core/ui/ColorConvert.h"
#include "framework/FixedRecordMarks.h"
#include "framework/ListModelSource.h"
#include "framework/MandantStore.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClColumnBox.h"
#include "framework/ui/ClMandantList.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace orv;
using namespace Qt::StringLiterals;

namespace {

// The firm list window with its record actions written down.
class RecordingList : public ClMandantList {
public:
    using ClMandantList::ClMandantList;
    // Names of the actions in the order they were called, so a test can compare a whole run of key
    // presses at once.
    QStringList calls;
    void newEntry(QObject *) override { calls << QStringLiteral("new"); }
    void editEntry(QObject *) override { calls << QStringLiteral("edit"); }
    void takeEntry(QObject *) override { calls << QStringLiteral("take"); }
    void deleteEntry(QObject *) override { calls << QStringLiteral("delete"); }
};

// The firm list searches the folder too, so the firms' folder must not hold
// random letters a search of the tests could match.
class DigitsOnlyDir {
public:
    // Ends with a folder that this object itself has created, since mkdir fails for a name already
    // taken. With process id 4711 it tries 4711, then 4711-0, then 4711-1, and so on.
    DigitsOnlyDir()
    {
        for (int n = 0; !QDir().mkdir(path_); ++n)
            path_ = QDir::tempPath() + QStringLiteral("/") + QString::number(QCoreApplication::applicationPid()) +
                    QStringLiteral("-") + QString::number(n);
    }
    // Removes the subfolders made by the fixture as well.
    ~DigitsOnlyDir() { QDir(path_).removeRecursively(); }
    QString path() const { return path_; }

private:
    // The first candidate; the constructor only changes it when the folder cannot be created under
    // this name.
    QString path_ = QDir::tempPath() + QStringLiteral("/") + QString::number(QCoreApplication::applicationPid());
};

// Four firms that cover the folder cases: links 1 and 2 have an existing folder, 3 names a folder
// that is not on disk, 4 has no path at all. The tests rely on this order and on the links 1 to 4.
class FirmListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh preferences for each test; otherwise fonts, column sets and widths stored by one
        // test would shape the window of the next.
        prefs = Dict::make();
        g.mandantList = Array::make();
        // Only a and b are created. The third firm's folder must stay absent, because the filter
        // for missing folders is tested with it.
        QDir(dir.path()).mkpath(QStringLiteral("a"));
        QDir(dir.path()).mkpath(QStringLiteral("b"));
        addFirm(1, QStringLiteral("Bäckerei Müller"), dir.path() + QStringLiteral("/a/"));
        addFirm(2, QStringLiteral("Berliner Bau"), dir.path() + QStringLiteral("/b/"));
        addFirm(3, QStringLiteral("Müller Gartenbau"), dir.path() + QStringLiteral("/fehlt/"));
        addFirm(4, QStringLiteral("Zahnarzt Weber"), QString());
    }

    // Appends a record and returns the same shared dictionary, so a caller can go on setting keys
    // in it after it is in the array.
    Dict addFirm(qint64 link, const QString &name, const QString &path)
    {
        const Dict d = Dict::make();
        setDicLong(d, QStringLiteral("Link"), link);
        setDicStr(d, QStringLiteral("Name"), name);
        setDicStr(d, QStringLiteral("Path"), path);
        g.mandantList.append(d);
        return d;
    }

    // Kept apart from SetUp so that a test can add or change records before the store and the
    // window first read them.
    void open()
    {
        store = std::make_unique<MandantStore>();
        list = std::make_unique<RecordingList>(store.get());
        // In Fatal mode a breach of the item model rules aborts the run at the change that caused
        // it, not at some later check.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    int column(const char *ident) const { return list->model()->columnOf(QString::fromLatin1(ident)); }

    // Goes through the model and its column lookup, so it returns what the view would be given,
    // not the raw value of the record.
    QString cell(int row, const char *ident, int role = Qt::DisplayRole) const
    {
        return list->model()->data(list->model()->index(row, column(ident)), role).toString();
    }

    // The names in display order, after search, filter and sorting. Comparing the whole list
    // checks both which rows show and their order.
    QStringList shown() const
    {
        QStringList names;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            names << cell(r, "Name");
        return names;
    }

    // Members are destroyed from the bottom up: first the checker that watches the model, then the
    // window that holds a plain pointer to the store, then the store, and the folder last.
    DigitsOnlyDir dir;
    test::FakeClock clock;
    std::unique_ptr<MandantStore> store;
    std::unique_ptr<RecordingList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The names in the order of SetUp, so kAll[n] belongs to link n + 1. It is also the ascending
// order by name, which the sort test relies on.
const QString kAll[] = {QStringLiteral("Bäckerei Müller"), QStringLiteral("Berliner Bau"),
                        QStringLiteral("Müller Gartenbau"), QStringLiteral("Zahnarzt Weber")};

} // namespace

TEST_F(FirmListTest, ShowsTheFirmsAndTheInfoLine)
{
    // Marked as deleted before the window opens: the firm must be missing from the rows and from
    // the total, which stays at 4.
    setDicBool(addFirm(5, QStringLiteral("Alt"), QString()), QStringLiteral("Deleted"), true);
    open();
    EXPECT_EQ(shown(), QStringList(std::begin(kAll), std::end(kAll)));
    // Pos counts from 1, so row 1 shows 2.
    EXPECT_EQ(cell(1, "Pos"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, "Path"), dir.path() + QStringLiteral("/a/"));
    EXPECT_EQ(list->markInfo->text(), QStringLiteral("Markiert: 0    Angezeigt: 4    Alle: 4"));
    // The Link column is hidden without the Debug switch.
    EXPECT_TRUE(list->tableview->isColumnHidden(column("Link")));
    EXPECT_FALSE(list->tableview->isColumnHidden(column("Name")));
    EXPECT_EQ(list->objectValue(QStringLiteral("Name"), 9).toString(), QString()); // no such row

    // The switch is read when the info line is next written, which the following markRow brings
    // about. Only then does the count of deleted records appear at its end.
    g.debug = true;
    list->markRow(1, false);
    EXPECT_EQ(list->markInfo->text(), QStringLiteral("Markiert: 1    Angezeigt: 4    Alle: 4    Gel.: 1"));
    EXPECT_EQ(cell(1, "Link"), QStringLiteral("2"));
}

TEST_F(FirmListTest, SearchFieldAndTypeToSearch)
{
    open();
    // Case is ignored, so the lower-case word finds both firms with Müller in their name.
    list->searchField->setText(QStringLiteral("müller"));
    EXPECT_EQ(shown(), (QStringList{kAll[0], kAll[2]}));
    EXPECT_EQ(list->tableview->selectionModel()->selectedRows().size(), 1); // row 0 only
    // Each word must occur, in whatever order and case, and the double space does no harm.
    // Berliner Bau lacks Müller and Bäckerei Müller lacks bau, so only Müller Gartenbau is left.
    list->searchField->setText(QStringLiteral("BAU  Müller"));
    EXPECT_EQ(shown(), QStringList{kAll[2]});
    list->searchField->setText(QStringLiteral("/fehlt")); // the folder is searched too
    EXPECT_EQ(shown(), QStringList{kAll[2]});

    // Typing into the table searches; Backspace shortens; Escape shows all.
    list->searchField->clear();
    // The keys go to the table, not to the field; the search string and the field's text must both
    // follow.
    QTest::keyClicks(list->tableview, QStringLiteral("ba"));
    EXPECT_EQ(list->searchstring, QStringLiteral("ba"));
    EXPECT_EQ(list->searchField->text(), QStringLiteral("ba"));
    EXPECT_EQ(shown(), (QStringList{kAll[1], kAll[2]})); // "Bä" is no "ba"
    QTest::keyClick(list->tableview, Qt::Key_Backspace);
    EXPECT_EQ(list->searchstring, QStringLiteral("b"));
    QTest::keyClick(list->tableview, Qt::Key_Backspace);
    EXPECT_EQ(list->searchstring, QString());
    // Backspace removes one character, never half of one.
    for (const auto &[before, after] : {std::pair{u"Ab\U0001F600"_s, u"Ab"_s}, std::pair{u"Mü"_s, u"M"_s},
                                        std::pair{u"e\u0301"_s, QString()}}) {
        // The emoji is a surrogate pair, so the first text shrinks from 4 code units to 2. The
        // last one is an e with a combining accent, 2 code units but one character, and becomes
        // empty.
        list->searchField->setText(before);
        QTest::keyClick(list->tableview, Qt::Key_Backspace);
        EXPECT_EQ(list->searchstring, after) << before.size();
    }
    list->searchField->clear();
    QTest::keyClicks(list->tableview, QStringLiteral("weber"));
    EXPECT_EQ(shown(), QStringList{kAll[3]});
    QTest::keyClick(list->tableview, Qt::Key_Escape);
    EXPECT_EQ(list->searchField->text(), QString());
    EXPECT_EQ(shown().size(), 4);
}

TEST_F(FirmListTest, KeysReachTheRecordActions)
{
    open();
    // Edit needs a selected record, New does not. The toolbar has to follow the selection at once,
    // as the same check after markRow shows.
    EXPECT_FALSE(list->toolbarActions.value(QStringLiteral("Edit"))->isEnabled());
    EXPECT_TRUE(list->toolbarActions.value(QStringLiteral("New"))->isEnabled());
    list->markRow(0, false);
    EXPECT_TRUE(list->toolbarActions.value(QStringLiteral("Edit"))->isEnabled());
    EXPECT_EQ(list->toolbarActions.value(QStringLiteral("Print"))->toolTip(), QStringLiteral("Liste drucken"));
    // Return edits, while Enter on the keypad takes the record. Delete and Ctrl+Backspace both
    // delete, and Insert does the same as Ctrl+N. The expected list below has the calls in exactly
    // this order.
    QTest::keyClick(list->tableview, Qt::Key_Return);
    QTest::keyClick(list->tableview, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(list->tableview, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(list->tableview, Qt::Key_Delete);
    QTest::keyClick(list->tableview, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(list->tableview, Qt::Key_Insert);
    EXPECT_EQ(list->calls, (QStringList{QStringLiteral("edit"), QStringLiteral("take"), QStringLiteral("new"),
                                        QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("new")}));
    // None of these keys may also count as typing; plain Backspace shortens the search, but with
    // Ctrl it deletes a record.
    EXPECT_EQ(list->searchstring, QString());

    // With handleLetters the table keeps Return and letters for itself.
    list->calls.clear();
    list->tableview->handleLetters = true;
    QTest::keyClick(list->tableview, Qt::Key_Return);
    QTest::keyClicks(list->tableview, QStringLiteral("x"));
    EXPECT_TRUE(list->calls.isEmpty());
    EXPECT_EQ(list->searchstring, QString());
}

// The copy key with no current row copies nothing and asks the model for
// nothing it would have to warn about.
TEST_F(FirmListTest, CopyKeyWithoutACurrentRowGivesNoWarning)
{
    open();
    tester.reset(); // it would fail the test on the invalid index itself
    list->tableview->setCurrentIndex(QModelIndex());
    ASSERT_FALSE(list->tableview->currentIndex().isValid());
    // Created after the current index was cleared, so that it collects only what the copy key
    // causes.
    test::QtWarnings warnings;
    QTest::keyClick(list->tableview, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(warnings.texts().isEmpty()) << qPrintable(warnings.joined());
}

TEST_F(FirmListTest, FontSizeKeysAndRowLines)
{
    open();
    QTest::keyClick(list->tableview, Qt::Key_Plus, Qt::ControlModifier);
    // The new font is already in the preferences after the key press, not only when the window
    // closes.
    const Dict font = prefObject(QStringLiteral("MandantBoxFont"), Value()).toDict();
    EXPECT_DOUBLE_EQ(dicDouble(font, QStringLiteral("Size")), 14.0);
    EXPECT_EQ(list->tableview->listFont().pointSizeF(), 14.0);
    EXPECT_EQ(list->searchstring, QString());

    // Six points is the least.
    QFont small = list->tableview->listFont();
    // Starts exactly at the lower limit, so one further step down must leave the stored size at 6.
    small.setPointSizeF(6);
    list->tableview->changeFont(small);
    QTest::keyClick(list->tableview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dicDouble(prefObject(QStringLiteral("MandantBoxFont"), Value()).toDict(), QStringLiteral("Size")),
                     6.0);

    list->setRowLines(3);
    EXPECT_EQ(prefLong(QStringLiteral("MandantBoxRowLines"), 0), 3);
    // Each text line takes the font's line spacing plus 2 pixels. With a spacing of 16 that is 18
    // for one line and 54 for three.
    const int line = QFontMetrics(list->tableview->listFont()).lineSpacing() + 2;
    EXPECT_EQ(list->tableview->verticalHeader()->defaultSectionSize(), 3 * line);
    // Zero means the default: the key is removed from the preferences instead of being stored as
    // 0, and the rows are one line high again.
    list->setRowLines(0);
    EXPECT_FALSE(prefHas(QStringLiteral("MandantBoxRowLines")));
    EXPECT_EQ(list->tableview->verticalHeader()->defaultSectionSize(), line);
}

TEST_F(FirmListTest, FilterPopupWithGroupEntries)
{
    open();
    // A combo box emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it itself. Link 3 points to a missing folder and link 4 has none, so both pass
    // this filter.
    Q_EMIT list->filterPopup->activated(1); // "Ordner fehlt" (tag 1)
    EXPECT_EQ(list->aktFilter, 1);
    EXPECT_EQ(shown(), (QStringList{kAll[2], kAll[3]}));

    // Groups: entries from groupMenuPos on, tagged groupMenuPos + index.
    const Array groups = Array::make();
    for (const auto &[link, name] : {std::pair{10, "Bäcker"}, std::pair{11, "Gelöscht"}, std::pair{12, "Bau"}}) {
        const Dict gr = Dict::make();
        setDicLong(gr, QStringLiteral("Link"), link);
        setDicStr(gr, QStringLiteral("Name"), QString::fromUtf8(name));
        groups.append(gr);
    }
    // The deleted group gets no menu entry but still uses up its index. Bau therefore stands in
    // row 3 of the popup and carries tag 4, so row and tag must not be mixed up.
    setDicBool(groups.at(1).toDict(), QStringLiteral("Deleted"), true);
    list->setGroupArray(groups);
    // Rebuilding the entries must keep the filter chosen before, here entry 1.
    list->setFilterMenu(false);
    ASSERT_EQ(list->filterPopup->count(), 4);
    EXPECT_EQ(list->filterPopup->itemText(3), QStringLiteral("Bau"));
    EXPECT_EQ(list->filterPopup->itemData(3).toLongLong(), 4); // groupMenuPos 2 + index 2
    EXPECT_EQ(list->filterPopup->currentIndex(), 1);

    // The group filter of the root dictionary applies in every filter.
    const IndexSet bau = IndexSet::make();
    // 12 is the link of the group Bau; the firms with links 2 and 3 become its members.
    bau.add(12);
    setDicObject(g.mandantList.at(1).toDict(), QStringLiteral("GroupIdxSet"), Value(bau));
    setDicObject(g.mandantList.at(2).toDict(), QStringLiteral("GroupIdxSet"), Value(IndexSet(bau)));
    const IndexSet pos = IndexSet::make();
    pos.add(12);
    // The root asks for group 12 while filter 1 is still active. Filter 1 passes links 3 and 4,
    // the group has 2 and 3, so only 3, Müller Gartenbau, meets both.
    setDicObject(store->baseDic(), QStringLiteral("GroupPosIdxSet"), Value(pos));
    list->setFilterMenu(true);
    EXPECT_EQ(shown(), QStringList{kAll[2]});
    // Escape resets the popup filter but not the group restriction in the root, so two firms show
    // and not all four.
    QTest::keyClick(list->tableview, Qt::Key_Escape);
    EXPECT_EQ(list->aktFilter, 0);
    EXPECT_EQ(list->filterPopup->currentIndex(), 0);
    EXPECT_EQ(shown(), (QStringList{kAll[1], kAll[2]}));
}

TEST_F(FirmListTest, HeaderClickSortsTheStoreAndKeepsMarks)
{
    open();
    list->markRow(1, false); // Berliner Bau
    // Selecting a row writes the mark into the record itself. That is how the selection can follow
    // its record when the rows are sorted anew.
    ASSERT_TRUE(dicBool(g.mandantList.at(1).toDict(), QStringLiteral("Mark")));
    list->tableview->horizontalHeader()->setSortIndicator(column("Name"), Qt::DescendingOrder);
    // Bäckerei comes right beside Berliner with ä sorted before e. By plain code points ä would
    // come after e and the two would change places.
    EXPECT_EQ(shown(), (QStringList{kAll[3], kAll[2], kAll[1], kAll[0]}));
    // The store itself is in the new order, and the choice is in its root.
    EXPECT_EQ(dicString(g.mandantList.at(0).toDict(), QStringLiteral("Name")), kAll[3]);
    EXPECT_EQ(dicString(store->baseDic(), QStringLiteral("SortKey")), QStringLiteral("Name"));
    // The stored flag runs against the header's arrow: false goes with the descending order here
    // and true with the ascending order below. Code that reads SortReverse must keep to this.
    EXPECT_FALSE(dicBool(store->baseDic(), QStringLiteral("SortReverse")));
    EXPECT_TRUE(store->listChanged());
    // Berliner Bau was marked in row 1 and now stands in row 2; the selection went with the
    // record, not with the row number.
    EXPECT_EQ(list->selectedRows(), QList<qsizetype>{2});

    list->tableview->horizontalHeader()->setSortIndicator(column("Name"), Qt::AscendingOrder);
    EXPECT_EQ(shown(), QStringList(std::begin(kAll), std::end(kAll)));
    EXPECT_TRUE(dicBool(store->baseDic(), QStringLiteral("SortReverse")));

    // A marked record hidden by the search keeps its mark and is selected again later.
    list->searchField->setText(QStringLiteral("Zahn"));
    list->searchField->clear();
    // A changed search text selects the first row, so after the field is cleared it is row 0 of
    // the full list that is selected.
    EXPECT_EQ(list->selectedRows(), QList<qsizetype>{0});
    list->markRow(3, false);
    // Leaves only Müller Gartenbau on show. The array is in ascending order again, so index 3
    // below is Zahnarzt Weber, which is now out of sight.
    list->searchField->setText(QStringLiteral("Gartenbau"));
    // Search selects row 0; Zahnarzt Weber loses its mark at this user selection.
    EXPECT_FALSE(dicBool(g.mandantList.at(3).toDict(), QStringLiteral("Mark")));
    // A recalculation alone does not write marks back.
    list->markRow(0, false);
    // Sets the mark behind the window's back, on a firm that the search is hiding. If calcDisp
    // wrote the selection back into the records, this mark would be lost.
    setDicBool(g.mandantList.at(0).toDict(), QStringLiteral("Mark"), true);
    list->calcDisp(0);
    EXPECT_TRUE(dicBool(g.mandantList.at(0).toDict(), QStringLiteral("Mark")));

    // A new window shows the stored sort.
    RecordingList second(store.get());
    EXPECT_EQ(second.tableview->horizontalHeader()->sortIndicatorSection(),
              second.model()->columnOf(QStringLiteral("Name")));
    EXPECT_EQ(second.tableview->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(FirmListTest, RecordsAddedAndRemovedShowAfterRecalculation)
{
    open();
    // The new record gets link 5, the next after the four firms. Its name is set only afterwards,
    // so the list has to be recalculated before the row can show it.
    const Dict added = list->addListEntry(Dict(), true);
    setDicStr(added, QStringLiteral("Name"), QStringLiteral("Neue Firma"));
    EXPECT_EQ(dicLong(added, QStringLiteral("Link")), 5);
    list->calcDisp(2);
    EXPECT_EQ(shown().last(), QStringLiteral("Neue Firma"));
    // same() asks for identity, not equal content: the global array, the lookup by link and the
    // returned handle must all lead to one record, or edits would go astray.
    EXPECT_TRUE(g.mandantList.at(4).toDict().same(added));
    EXPECT_TRUE(list->dic4sortLink(5).same(added));
    ASSERT_TRUE(store->removeRecord(g.mandantList.at(0).toDict()));
    list->calcDisp(0);
    EXPECT_EQ(shown().size(), 4);
    EXPECT_EQ(list->markInfo->text(), QStringLiteral("Markiert: 0    Angezeigt: 4    Alle: 4"));
}

TEST_F(FirmListTest, CellColoursChecksAndGenericColumns)
{
    const Dict inactive = g.mandantList.at(0).toDict();
    setDicBool(inactive, QStringLiteral("Inaktiv"), true);
    // The inactive firm gets a colour of its own as well, to show that grey for inactive wins over
    // it.
    setDicObject(inactive, QStringLiteral("Color"), Value(Color::rgba(1, 0, 0)));
    setDicObject(g.mandantList.at(1).toDict(), QStringLiteral("Color"), Value(Color::rgba(0, 0, 1)));
    setDicLong(g.mandantList.at(1).toDict(), QStringLiteral("Link"), 0x2000002);
    setDicDate(g.mandantList.at(1).toDict(), QStringLiteral("CreateTime"), nowDate());
    // A null reference is enough: it is the presence of the OpenDialog entry that turns the Pos
    // cell red.
    setDicObject(g.mandantList.at(2).toDict(), QStringLiteral("OpenDialog"), Value(ObjectRef{nullptr}));
    open();
    const QAbstractItemModel *m = list->model();
    EXPECT_EQ(m->data(m->index(0, column("Name")), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(m->data(m->index(1, column("Name")), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // Without a colour the answer is an invalid value, which leaves the text colour to the view's
    // palette.
    EXPECT_FALSE(m->data(m->index(3, column("Name")), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->data(m->index(2, column("Pos")), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The date is predictable only because the fixture's fake clock supplies the time.
    EXPECT_EQ(cell(1, "CreateTime"), QStringLiteral("02.03.26/2"));
    EXPECT_EQ(cell(0, "CreateTime"), QString());
    // The role returns the whole link number, whatever the visible columns make of it.
    EXPECT_EQ(m->data(m->index(1, column("Name")), LinkRole).toLongLong(), 0x2000002);
}

TEST_F(FirmListTest, ColumnEditorChangesTheColumnSet)
{
    open();
    const int path = column("Path");
    ASSERT_FALSE(list->tableview->isColumnHidden(path));
    {
        // Set up before manageColumns() is called, because that call runs the dialog modally; the
        // function passed here does the user's part and must close the dialog.
        test::ModalDriver driver([](QWidget *w) {
            auto *box = qobject_cast<ClColumnBox *>(w);
            ASSERT_NE(box, nullptr);
            QAbstractItemModelTester boxTester(box->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            ListTableModel *m = box->model();
            // "Link" is hidden by the Debug switch but listed; "Deleted" entries are not.
            int pathRow = -1;
            // Finds the row by its Ident, so the test does not depend on the order in which the
            // dialog lists the columns.
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->data(m->index(r, m->columnOf(QStringLiteral("Ident")))).toString() == QStringLiteral("Path"))
                    pathRow = r;
            ASSERT_GE(pathRow, 0);
            m->setData(m->index(pathRow, m->columnOf(QStringLiteral("Activ"))), Qt::Unchecked, Qt::CheckStateRole);
            m->setData(m->index(pathRow, m->columnOf(QStringLiteral("Name"))), QStringLiteral("Ordner"), Qt::EditRole);
            // The colour goes to the selected row. Row 0 is the Pos column, whose cells are
            // checked for yellow after the dialog closes.
            box->selectRow(0);
            box->setColor(QColor(Qt::yellow));
            box->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        list->manageColumns();
        EXPECT_EQ(driver.acted(), 1);
    }
    EXPECT_TRUE(list->tableview->isColumnHidden(path));
    // Hiding is stored as Activ = 0 in the column's entry; the entry itself stays, so that its
    // other settings survive.
    const Array settings = prefArray(QStringLiteral("MandantBoxColumnArray"));
    EXPECT_EQ(dicLong(columnEntry(settings, QStringLiteral("Path")), QStringLiteral("Activ")), 0);
    EXPECT_EQ(list->model()->headerData(path, Qt::Horizontal).toString(), QStringLiteral("Ordner"));
    EXPECT_EQ(list->model()->data(list->model()->index(0, column("Pos")), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));

    // Cancel puts everything back.
    {
        test::ModalDriver driver([](QWidget *w) {
            auto *box = qobject_cast<ClColumnBox *>(w);
            // Would bring Path back if it were kept, so a still hidden Path proves that the edits
            // were dropped.
            box->setAllActive(true);
            box->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        });
        list->manageColumns();
    }
    EXPECT_TRUE(list->tableview->isColumnHidden(path));
    // So do Escape and the window's close button.
    for (const bool escape : {true, false}) {
        test::ModalDriver driver([escape](QWidget *w) {
            auto *box = qobject_cast<ClColumnBox *>(w);
            box->setAllActive(true);
            if (escape)
                test::ModalDriver::pressKey(box, Qt::Key_Escape);
            else
                box->close();
        });
        list->manageColumns();
        EXPECT_TRUE(list->tableview->isColumnHidden(path)) << (escape ? "Escape" : "close button");
    }

    // A second window of the list starts with the stored column set.
    RecordingList second(store.get());
    EXPECT_TRUE(second.tableview->isColumnHidden(path));

    // Without Option only the colours go; with Option (or its menu entry) everything, after asking.
    list->clearColumnColor(false);
    EXPECT_FALSE(list->model()->data(list->model()->index(0, column("Pos")), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(list->tableview->isColumnHidden(path));
    {
        test::TestPrompter prompter;
        // The same question is expected twice and answered in this order. The first answer
        // cancels, so the array still has its 5 entries; the second deletes them.
        prompter.expect(QStringLiteral("Alle Spalteneinstellungen löschen?"), QStringLiteral("Abbrechen"));
        prompter.expect(QStringLiteral("Alle Spalteneinstellungen löschen?"), QStringLiteral("Löschen"));
        list->clearColumnColor(true);
        EXPECT_EQ(prefArray(QStringLiteral("MandantBoxColumnArray")).count(), 5);
        // Stands for the Option key held down. The menu entry calls without an argument of its own
        // here, so this state makes it ask for everything.
        g.optionKey = true;
        list->headerMenu->findChild<QAction *>(QStringLiteral("clearColumnColor"))->trigger();
    }
    // An empty array means the built-in columns: Path is visible again and has its original title
    // back.
    EXPECT_EQ(prefArray(QStringLiteral("MandantBoxColumnArray")).count(), 0);
    EXPECT_FALSE(list->tableview->isColumnHidden(path));
    EXPECT_EQ(list->model()->headerData(path, Qt::Horizontal).toString(), QStringLiteral("Daten-Ordner"));
}

TEST_F(FirmListTest, ColourOfMarkedRecordsAndItsRemoval)
{
    open();
    list->markRow(0, false);
    list->markRow(2, true);
    list->changeColor(QColor(Qt::green));
    // Compares the names, which have 8 bits per channel, because the colour was converted to the
    // record's own type and back.
    EXPECT_EQ(toQColor(dicColor(g.mandantList.at(2).toDict(), QStringLiteral("Color"))).name(),
              QColor(Qt::green).name());
    EXPECT_TRUE(store->listChanged());
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Farbe für alle markierten Datensätze löschen?"), QStringLiteral("Löschen"));
        // With Option held, colorPanel() asks whether to remove the colours instead of setting
        // one.
        g.optionKey = true;
        list->colorPanel();
    }
    // The key must be gone altogether; a leftover default colour would still count as a colour of
    // its own.
    EXPECT_FALSE(dicHas(g.mandantList.at(0).toDict(), QStringLiteral("Color")));
    EXPECT_FALSE(dicHas(g.mandantList.at(2).toDict(), QStringLiteral("Color")));
}

TEST_F(FirmListTest, DragReordersAndRenumbers)
{
    addFirm(5, QStringLiteral("R5"), QString());
    open();
    // Rows 1 and 2 dropped before row 4 give the old rows 0, 3, 1, 2, 4. The drop row is counted
    // in the list as it was before the move.
    auto *mime = list->rowsMimeData({1, 2});
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(list->model()->canDropMimeData(mime, Qt::MoveAction, 4, 0, QModelIndex()));
    list->model()->dropMimeData(mime, Qt::MoveAction, 4, 0, QModelIndex());
    // The mime data belongs to the caller; neither canDropMimeData nor dropMimeData takes it over.
    delete mime;
    EXPECT_EQ(shown(), (QStringList{kAll[0], kAll[3], kAll[1], kAll[2], QStringLiteral("R5")}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dicLong(g.mandantList.at(i).toDict(), QStringLiteral("Pos")), i + 1);

    // Above the first row: R5 and the row after it go to the top in their order.
    mime = list->rowsMimeData({3, 4});
    list->dropRows(mime, 0);
    delete mime;
    EXPECT_EQ(shown(), (QStringList{kAll[2], QStringLiteral("R5"), kAll[0], kAll[3], kAll[1]}));

    // Rows from above and below the drop row stay together, in their order.
    mime = list->rowsMimeData({0, 4});
    list->dropRows(mime, 2);
    delete mime;
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("R5"), kAll[2], kAll[1], kAll[0], kAll[3]}));

    // Sorted by another column the manual order is not what shows: refused.
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Name"), true);
    const QStringList byName = shown();
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("nach „Pos“ sortiert"), QStringLiteral("OK"));
        mime = list->rowsMimeData({0});
        // The user is told why, the call returns false and no row may have moved.
        EXPECT_FALSE(list->dropRows(mime, 3));
        delete mime;
    }
    EXPECT_EQ(shown(), byName);
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Pos"), true);

    // With noMove set there is no mime data at all, so a drag cannot even begin.
    list->noMove = true;
    EXPECT_EQ(list->rowsMimeData({0}), nullptr);
}

namespace {
// A list with the check-box column "Activ", editable, and rich text in "Name".
class ActivList : public RecordingList {
public:
    // While the base constructor runs, virtual calls do not reach this class, so the first column
    // setup knows nothing of Activ. The columns are applied again here, and the rows are then
    // calculated for them.
    explicit ActivList(MandantStore *s) : RecordingList(s)
    {
        applyColumns();
        calcDisp(0);
    }
    QList<ColumnDef> tableColumns() const override
    {
        return ClMandantList::tableColumns() +
               QList<ColumnDef>{{QStringLiteral("Activ"), QStringLiteral("Aktiv"), true, 40}};
    }
    // Limits editing to the check box; Name must stay read-only, which the flags test checks.
    bool shouldEditTableColumn(const QString &ident, qsizetype) const override
    {
        return ident == QStringLiteral("Activ");
    }
    // Stores the value just as the model hands it over. Qt::Checked is 2, yet the test finds 1 in
    // the record, so the model has translated the check state before this call.
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override
    {
        setDicLong(rowRecord(row), ident, value.toLongLong());
        return true;
    }
    // Only Name has markup; for other columns an empty string is returned.
    QString cellRichText(const QString &ident, qsizetype row) const override
    {
        return ident == QStringLiteral("Name") ? QStringLiteral("<b>%1</b>").arg(dicString(rowRecord(row), ident))
                                               : QString();
    }
};
} // namespace

TEST_F(FirmListTest, TriStateCheckColumnAndRichText)
{
    // The three states of the column: 1 is checked, -1 partially checked, and a record without the
    // key, like row 3, unchecked.
    setDicLong(g.mandantList.at(0).toDict(), QStringLiteral("Activ"), 1);
    setDicLong(g.mandantList.at(1).toDict(), QStringLiteral("Activ"), -1);
    setDicBool(g.mandantList.at(2).toDict(), QStringLiteral("Combination"), true);
    // Does not use open(), since the window is of another class. The fixture's list stays null, so
    // cell(), column() and shown() must not be called in this test.
    store = std::make_unique<MandantStore>();
    ActivList activ(store.get());
    QAbstractItemModelTester check(activ.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ListTableModel *m = activ.model();
    const int c = m->columnOf(QStringLiteral("Activ"));
    EXPECT_EQ(m->data(m->index(0, c), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, c), Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_EQ(m->data(m->index(3, c), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // No text for a check cell, or the number would be drawn beside the box.
    EXPECT_FALSE(m->data(m->index(0, c), Qt::DisplayRole).isValid());
    EXPECT_TRUE(m->flags(m->index(0, c)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(m->flags(m->index(2, c)).testFlag(Qt::ItemIsEnabled)); // a combination entry
    EXPECT_FALSE(m->flags(m->index(0, m->columnOf(QStringLiteral("Name")))).testFlag(Qt::ItemIsEditable));
    // Writes through the model as a click would; the record had no Activ key before and must then
    // hold 1.
    ASSERT_TRUE(m->setData(m->index(3, c), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(dicLong(g.mandantList.at(3).toDict(), QStringLiteral("Activ")), 1);
    EXPECT_EQ(m->data(m->index(1, m->columnOf(QStringLiteral("Name"))), RichTextRole).toString(),
              QStringLiteral("<b>Berliner Bau</b>"));
    activ.resize(600, 300);
    activ.show();
    QApplication::processEvents(); // draws the rich-text cells once
}

// A delegate asks the roles of a cell in one call; every cell must answer
// there as it answers role by role: colours of inactive, coloured and open
// records, check states, rich text, links, and the drag flag of each cell.
TEST_F(FirmListTest, CellRolesInOneCallAnswerAsRoleByRole)
{
    // Rows 0 to 2 each get a different special state and row 3 stays plain, so the comparison
    // meets set and unset answers for the roles.
    const Dict inactive = g.mandantList.at(0).toDict();
    setDicBool(inactive, QStringLiteral("Inaktiv"), true);
    setDicLong(inactive, QStringLiteral("Activ"), 1);
    setDicObject(g.mandantList.at(1).toDict(), QStringLiteral("Color"), Value(Color::rgba(0, 0, 1)));
    setDicLong(g.mandantList.at(1).toDict(), QStringLiteral("Activ"), -1);
    setDicObject(g.mandantList.at(2).toDict(), QStringLiteral("OpenDialog"), Value(ObjectRef{nullptr}));
    store = std::make_unique<MandantStore>();
    ActivList activ(store.get());
    const ListTableModel *m = activ.model();
    const std::vector<int> roles{Qt::DisplayRole,    Qt::EditRole,       Qt::ForegroundRole, Qt::BackgroundRole,
                                 Qt::CheckStateRole, Qt::DecorationRole, Qt::FontRole,       Qt::TextAlignmentRole,
                                 Qt::ToolTipRole,    RichTextRole,       LinkRole};
    // Guards the loops below: with too few rows they would pass without having seen the prepared
    // records.
    ASSERT_GT(m->rowCount(), 3);
    for (int row = 0; row < m->rowCount(); ++row)
        for (int column = 0; column < m->columnCount(); ++column) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(row).arg(m->identOf(column)).toStdString());
            const QModelIndex index = m->index(row, column);
            // Built anew for each cell, so an answer left over from the cell before cannot hide a
            // role that multiData failed to fill.
            std::vector<QModelRoleData> asked(roles.begin(), roles.end());
            m->multiData(index, asked);
            for (const QModelRoleData &answer : asked)
                EXPECT_EQ(answer.data(), m->data(index, answer.role())) << "role " << answer.role();
            EXPECT_TRUE(m->flags(index).testFlag(Qt::ItemIsDragEnabled)); // the firms may be reordered
        }
    // A cell no longer there answers nothing, whatever was asked before.
    std::vector<QModelRoleData> asked(roles.begin(), roles.end());
    // Filled with old text first, because a view may reuse its buffer. For an index past the last
    // row the model must clear each answer and not just return.
    for (QModelRoleData &answer : asked)
        answer.setData(QStringLiteral("alt"));
    m->multiData(m->index(m->rowCount(), 0), asked);
    for (const QModelRoleData &answer : asked)
        EXPECT_FALSE(answer.data().isValid()) << "role " << answer.role();
}

TEST(ListBase, GenericColumnsLogsAndTheEmptyModuleName)
{
    // This test has no fixture, so it sets up the preferences and the clock itself.
    prefs = Dict::make();
    g.protocol = true;
    test::FakeClock clock;
    test::ProtocolCapture log;
    RecordStore store(QStringLiteral("Texte"));
    store.setDeleteFlag = true;
    const Dict first = store.addListEntry(Dict(), true);
    setDicStr(first, QStringLiteral("Name"), QStringLiteral("Gruß"));
    const Dict gone = store.addListEntry(Dict(), true);
    setDicBool(gone, QStringLiteral("Deleted"), true);

    ClBase list; // the base alone, without a module name
    // The store has to be attached before awakeFromNib(), the same order FixedList follows.
    list.setStore(&store);
    list.awakeFromNib();
    {
        test::TestPrompter prompter;
        // A list without a module name still calculates, but reports the missing name to the user
        // first.
        prompter.expect(QStringLiteral("Diese Liste hat keinen Namen."), QStringLiteral("OK"));
        list.calcDisp(0);
    }
    ASSERT_EQ(list.disp().count(), 1); // deleted records stay out
    EXPECT_EQ(list.markInfo->text(), QStringLiteral("Markiert: 0    Angezeigt: 1    Alle: 1"));
    // The short form has only the date; with the Debug switch, set next, the same cell also shows
    // the time.
    EXPECT_EQ(list.objectValue(QStringLiteral("ChangeTime"), 0).toString(), QStringLiteral("*  02.03.26"));
    g.debug = true;
    EXPECT_EQ(list.objectValue(QStringLiteral("ChangeTime"), 0).toString(), QStringLiteral("* :02.03.26 10:00:00"));
    EXPECT_EQ(list.objectValue(QStringLiteral("Link"), 0).toString(), QStringLiteral("1"));
    EXPECT_EQ(list.objectValue(QStringLiteral("Name"), 0).toString(), QStringLiteral("Gruß"));
    // An unknown column gives empty text and no error.
    EXPECT_EQ(list.objectValue(QStringLiteral("Unbekannt"), 0).toString(), QString());

    list.modulName = QStringLiteral("Texte");
    // The record's link goes into the log in hexadecimal, so link 1 appears as 0x1.
    list.setChanged(first);
    EXPECT_TRUE(log.contains(QStringLiteral("Texte-Record 0x1 changed")));
    EXPECT_TRUE(log.contains(QStringLiteral("ClBase: Neuer Texte Datensatz")));
    list.calcDisp(0);
    // Filters by module name, so the calculation made before the name was set does not count and
    // exactly one line is left.
    EXPECT_EQ(log.entries(ProtocolKind::Verbose).filter(QStringLiteral("calcDisp 2 Texte = ")).size(), 1);
    EXPECT_EQ(list.markInfo->text(), QStringLiteral("Markiert: 0    Angezeigt: 1    Alle: 1    Gel.: 1"));
    list.cancelOperation();
    EXPECT_TRUE(log.contains(QStringLiteral("ESC-Key pressed")));
    // Detaches the list while the store still exists.
    list.setStore(nullptr);
}

TEST_F(FirmListTest, ColumnOrderAndWidthsComeBackInTheNextWindow)
{
    open();
    QHeaderView *header = list->tableview->horizontalHeader();
    // moveSection takes visual positions, so the column number has to be converted first. Logical
    // column numbers do not change by the move.
    header->moveSection(header->visualIndex(column("Path")), 0);
    header->resizeSection(column("Name"), 333);
    // Opened while the first window is still there: order and width must have been stored when
    // they changed, not when the window closed.
    RecordingList second(store.get());
    QHeaderView *again = second.tableview->horizontalHeader();
    EXPECT_EQ(again->logicalIndex(0), second.model()->columnOf(QStringLiteral("Path")));
    EXPECT_EQ(again->sectionSize(second.model()->columnOf(QStringLiteral("Name"))), 333);
}

// The action menu: with nothing selected only the items for the whole list.
TEST_F(FirmListTest, ActionMenuItemsNeedASelectionUnlessForTheWholeList)
{
    open();
    // The rules go by object name, so these stand-alone actions are judged like real menu items.
    // resetColor is not added because the list brings it along.
    for (const char *name : {"newEntry", "print", "editEntry"})
        list->contextMenu->addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    const auto enabled = [this](const char *name) {
        // The state is worked out when the menu is about to show; emitting the signal updates it
        // without opening a menu.
        Q_EMIT list->contextMenu->aboutToShow();
        return list->contextMenu->findChild<QAction *>(QString::fromLatin1(name))->isEnabled();
    };
    list->listView()->clearSelection();
    EXPECT_TRUE(enabled("newEntry"));
    EXPECT_TRUE(enabled("print"));
    EXPECT_FALSE(enabled("editEntry"));
    EXPECT_FALSE(enabled("resetColor"));
    list->markRow(0, false);
    EXPECT_TRUE(enabled("editEntry"));
    EXPECT_TRUE(enabled("resetColor"));
}

TEST_F(FirmListTest, ToolbarChooserShowsAllowedItemsAndRemembersThem)
{
    open();
    QMenu *chooser = list->toolbarChooser();
    auto *print = chooser->findChild<QAction *>(QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isChecked());
    // Takes effect in two places: the toolbar action disappears at once, and the second window
    // below starts without it.
    print->setChecked(false);
    EXPECT_FALSE(list->toolbarActions.value(QStringLiteral("Print"))->isVisible());
    RecordingList second(store.get());
    EXPECT_FALSE(second.toolbarActions.value(QStringLiteral("Print"))->isVisible());
    EXPECT_TRUE(second.toolbarActions.value(QStringLiteral("New"))->isVisible());

    // "Drucken" says that the list output is not there yet.
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Listen gibt es noch nicht"), QStringLiteral("OK"));
        // The action is hidden by now, but trigger() still runs it.
        list->toolbarActions.value(QStringLiteral("Print"))->trigger();
        // Proves that the prompt did appear; an expected prompt that never came would still be
        // pending.
        EXPECT_EQ(prompter.pendingSteps(), 0);
    }

    // Single filter items can be hidden (at every firm switch).
    list->setToolbarFilterColumns({1});
    auto *view = qobject_cast<QListView *>(list->filterPopup->view());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_FALSE(view->isRowHidden(0));
}

namespace {
// A list of fixed-size records: position n of the table shows record 4 - n,
// and only records whose type bits are even are displayed.
class FixedList : public ClBase {
public:
    // Builds five records of 8 bytes, each starting with its record number as a 32-bit
    // little-endian value. The store and the records are set before awakeFromNib(), and the name
    // dictionaries are added later by the test.
    explicit FixedList(RecordStore *s) : ClBase()
    {
        modulName = QStringLiteral("Buchungen");
        bytes = QByteArray(5 * 8, '\0');
        // Points into this object, so the byte array must live as long as the list uses the
        // records.
        w.records = &bytes;
        w.count = 5;
        w.struct_size = 8;
        // Writes 4, 3, 2, 1, 0: row 0 shows record 4 and row 3 shows record 1. Rows and record
        // numbers differ except in the middle, which exposes code that confuses them.
        for (int n = 0; n < 5; ++n)
            qToLittleEndian<qint32>(4 - n, bytes.data() + n * 8);
        setStore(s);
        setFixedRecords(&w);
        awakeFromNib();
    }
    // Only the number of rows is set. With three rows records 4, 3 and 2 remain, and record 1 in
    // row 3 drops out.
    void fillDisp() override { displayedCount = onlyThree ? 3 : 5; }
    // Goes from the row to the record number first; records is indexed by record number, not by
    // row.
    Dict rowRecord(qsizetype row) const override { return records.at(recordIndexOfRow(row)).toDict(); }
    QVariant cellTextColor(const QString &ident, qsizetype row) const override
    {
        return ident == QStringLiteral("Name") && row == 0 ? QVariant(QColor(Qt::red)) : QVariant();
    }
    bool validateMenuItem(const QAction *item) const override
    {
        return item->objectName() != QStringLiteral("resetColor") || !selectedRows().isEmpty();
    }
    QByteArray bytes;
    StoreDesc w;
    Array records = Array::make();
    bool onlyThree = false;
};
} // namespace

TEST_F(FirmListTest, FixedRecordMarksSurviveRecalculationAndFilter)
{
    open();
    FixedList fixed(store.get());
    // One dictionary for each record number, needed before calcDisp(), because rowRecord() looks
    // them up by that number.
    for (int i = 0; i < 5; ++i) {
        const Dict d = Dict::make();
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("B%1").arg(i));
        fixed.records.append(Value(d));
    }
    QAbstractItemModelTester fixedTester(fixed.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    fixed.calcDisp(0);
    ASSERT_EQ(fixed.numberOfRows(), 5);
    fixed.markRow(3, &fixed.w, true); // row 3 shows record 1
    EXPECT_TRUE(fixedRecordMarked(fixed.w, 1));
    EXPECT_EQ(fixed.selectedRows(), QList<qsizetype>{3});
    fixed.calcDisp(0);
    EXPECT_EQ(fixed.selectedRows(), QList<qsizetype>{3});
    // Recalculating must take the selection from the marks and not write the empty selection back,
    // or record 1 would lose its mark while it is hidden.
    fixed.onlyThree = true; // the marked row is filtered out: no selection, the mark stays
    fixed.calcDisp(0);
    EXPECT_TRUE(fixed.selectedRows().isEmpty());
    EXPECT_TRUE(fixedRecordMarked(fixed.w, 1));
    fixed.onlyThree = false;
    fixed.calcDisp(0);
    EXPECT_EQ(fixed.selectedRows(), QList<qsizetype>{3});
    // Marks one record and clears the others, so the mark of record 1 must go.
    fixed.markOneEntry(4, &fixed.w); // record 4 is shown in row 0
    EXPECT_EQ(fixed.selectedRows(), QList<qsizetype>{0});
    EXPECT_FALSE(fixedRecordMarked(fixed.w, 1));
    fixed.unmarkAllRows(&fixed.w);
    EXPECT_TRUE(fixed.selectedRows().isEmpty());
    EXPECT_FALSE(fixedRecordMarked(fixed.w, 4));

    // A selection by the user is kept in the bits.
    fixed.markRow(1, false);
    EXPECT_TRUE(fixedRecordMarked(fixed.w, 3));

    // Hooks: the cell's own colour and the menu validation before the menu shows.
    EXPECT_EQ(fixed.model()
                  ->data(fixed.model()->index(0, fixed.model()->columnOf(QStringLiteral("Name"))), Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));
    // With nothing selected, validateMenuItem() refuses resetColor, and the refusal must reach the
    // action before the menu appears.
    fixed.unmarkAllRows(&fixed.w);
    Q_EMIT fixed.contextMenu->aboutToShow();
    EXPECT_FALSE(fixed.contextMenu->findChild<QAction *>(QStringLiteral("resetColor"))->isEnabled());
}
