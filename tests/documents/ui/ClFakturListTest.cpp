// The document list window headless: its rows under the model tester while
// filters and searches change them, the cells and their colours, the info
// line over the marked rows, the contact gesture, the double-click and the
// editable due date.

#include "documents/ui/ClFakturList.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <vector>

namespace orv::test {
namespace {

class ClFakturListTest : public DocumentsTest {
protected:
    ClFakturListTest()
    {
        addPerson(7, QStringLiteral("Anna Meier"));
        addPerson(8, QStringLiteral("Bernd Krause"));
        const auto doc = [&](int kind, DayNumber made, qint32 nr, qint64 person, Amount gross, Amount net) {
            const qint64 i = addDoc(kind, made, nr, kind == kRechnung ? nr : 0);
            FaktStruct &r = store().fakt(i);
            r.setFPersLink(qint32(person));
            r.setFSum_brutto(gross);
            r.setFSum_netto(net);
            return i;
        };
        invoice = doc(kRechnung, day(2026, 3, 2), 5, 7, 11900, 10000);
        credit = doc(kGutschrift, day(2026, 3, 3), 6, 8, 5950, 5000);
        quote = doc(kAngebot, day(2026, 3, 4), 7, 7, 2380, 2000);
        other = doc(kRechnung, day(2025, 1, 4), 8, 7, 1190, 1000);
        const Dict payment = Dict::make();
        setDicLong(payment, QStringLiteral("Betrag"), 1900);
        dicArray(store().faktDic(invoice), QStringLiteral("AnzahlungArray")).append(Value(payment));
        setPrefLong(QStringLiteral("FaktTimeStart"), day(2026, 1, 1));
        setPrefLong(QStringLiteral("FaktTimeEnd"), day(2026, 12, 31));
        list = std::make_unique<ClFakturList>(&store());
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->show();
        list->calcDisp(0);
    }
    ~ClFakturListTest() override
    {
        tester.reset();
        list.reset();
    }
    QString cell(const char *ident, qsizetype row) const
    {
        return list->objectValue(QString::fromLatin1(ident), row).toString();
    }
    qsizetype rowOf(qint64 index) const
    {
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            if (list->recordIndexOfRow(r) == index)
                return r;
        return -1;
    }

    std::unique_ptr<ClFakturList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    qint64 invoice = -1, credit = -1, quote = -1, other = -1;
};

TEST_F(ClFakturListTest, RowsFollowFiltersAndSearch)
{
    EXPECT_EQ(list->numberOfRows(), 3);
    list->setFilter(kFilterInvoices);
    EXPECT_EQ(list->numberOfRows(), 1);
    list->setSearchString(QStringLiteral("Krause"));
    EXPECT_EQ(list->filter(), kFilterAll);
    EXPECT_EQ(list->numberOfRows(), 0) << "the contact's name is not among the searched texts";
    setDicStr(store().faktDic(credit), QStringLiteral("Name"), QStringLiteral("Bernd Krause"));
    list->setSearchString(QStringLiteral("krause"));
    ASSERT_EQ(list->numberOfRows(), 1);
    EXPECT_EQ(list->recordIndexOfRow(0), credit);
    EXPECT_TRUE(list->rowRecord(0).same(store().faktDic(credit)));
    list->setSearchString(QString());
    EXPECT_EQ(list->numberOfRows(), 3);
}

TEST_F(ClFakturListTest, CellsAndColours)
{
    const qsizetype inv = rowOf(invoice), cr = rowOf(credit), qu = rowOf(quote);
    EXPECT_EQ(cell("Datum", inv), QStringLiteral("02.03.26"));
    EXPECT_EQ(cell("Status", inv), QStringLiteral("Rechnung "));
    EXPECT_EQ(cell("Brutto", inv), QStringLiteral("119,00"));
    EXPECT_EQ(cell("Mwst", inv), QStringLiteral("19,00"));
    EXPECT_EQ(cell("Offen", inv), QStringLiteral("100,00")) << "less the down payment";
    EXPECT_EQ(cell("Offen", qu), QString()) << "nothing open on a quote";
    EXPECT_EQ(cell("Brutto", cr), QStringLiteral("-59,50")) << "credit notes negative";
    EXPECT_EQ(cell("Erledigt", inv), QStringLiteral(" "));
    store().fakt(invoice).setFlag(kErledigt, true);
    EXPECT_EQ(cell("Erledigt", inv), QStringLiteral("✓"));
    EXPECT_EQ(cell("Offen", inv), QString());

    Array colours = Array::make();
    for (int k = 0; k < kFormArtCount; ++k)
        colours.append(Value(Color::rgba(k == kRechnung ? 1.0 : 0.0, 0.0, 0.0)));
    setPrefObject(QStringLiteral("FaktColorArray"), Value(colours));
    EXPECT_EQ(list->cellData(QStringLiteral("Faktur-Nr"), inv, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    store().fakt(invoice).setFlag(kEMail, true);
    EXPECT_EQ(list->cellData(QStringLiteral("Zahlart"), inv, Qt::ForegroundRole).value<QColor>(), QColor(Qt::magenta));
    store().fakt(invoice).setFlag(kBankx, true);
    EXPECT_EQ(list->cellData(QStringLiteral("Zahlart"), inv, Qt::ForegroundRole).value<QColor>().green(), 179);

    // The due date is the one editable column; it takes the forms every
    // date field takes, and the ISO form.
    for (const char *typed : {"150526", "15052026", "2026-05-15"}) {
        EXPECT_TRUE(list->setCellData(QStringLiteral("Faellig"), inv, QString::fromLatin1(typed), Qt::EditRole));
        EXPECT_EQ(dayNumberOfDate(dicDate(store().faktDic(invoice), QStringLiteral("ValutaDate"))), day(2026, 5, 15))
            << typed;
    }
    EXPECT_TRUE(list->setCellData(QStringLiteral("Faellig"), inv, QStringLiteral("5.4.2026"), Qt::EditRole));
    EXPECT_EQ(dayNumberOfDate(dicDate(store().faktDic(invoice), QStringLiteral("ValutaDate"))), day(2026, 4, 5));
    EXPECT_TRUE(dicBool(store().faktDic(invoice), QStringLiteral("Changed")));
    EXPECT_EQ(list->cellData(QStringLiteral("Faellig"), inv, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // A date that cannot be read is refused and the old one kept; an empty
    // cell takes the due date away.
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("„bald“ ist kein Datum"), QStringLiteral("OK"));
        EXPECT_FALSE(list->setCellData(QStringLiteral("Faellig"), inv, QStringLiteral("bald"), Qt::EditRole));
        EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral("TTMMJJ")));
    }
    EXPECT_EQ(dayNumberOfDate(dicDate(store().faktDic(invoice), QStringLiteral("ValutaDate"))), day(2026, 4, 5));
    list->setCellData(QStringLiteral("Faellig"), inv, QString(), Qt::EditRole);
    EXPECT_FALSE(store().faktDic(invoice).contains(QStringLiteral("ValutaDate")));
    EXPECT_FALSE(list->setCellData(QStringLiteral("Brutto"), inv, QStringLiteral("1"), Qt::EditRole));
}

// Sums of the marked rows only: credit notes count against, the open sum
// without down payments; nothing marked, all 0.
TEST_F(ClFakturListTest, InfoLineSumsTheMarkedRows)
{
    const QString euro = currencySymbol(true);
    EXPECT_TRUE(list->infoLine().startsWith(QStringLiteral("Summe: Brutto: %1 0,00  Netto: %1 0,00").arg(euro)))
        << list->infoLine().toStdString();
    list->markRow(rowOf(invoice), list->fixedRecords(), true);
    list->markRow(rowOf(credit), list->fixedRecords(), true);
    list->showInfoline();
    EXPECT_EQ(list->infoLine(), QStringLiteral("Summe: Brutto: %1 59,50  Netto: %1 50,00  Mwst: %1 9,50   Offen: %1 "
                                               "40,50  Gewinn: %1 0,00    Menge: 0  Markiert: 2    Angezeigt: 3    "
                                               "Alle: 4 ")
                                    .arg(euro))
        << list->infoLine().toStdString();
    EXPECT_EQ(list->markInfo->text(), list->infoLine());
    EXPECT_TRUE(list->windowTitle().contains(QStringLiteral("/ Fakturierung: ")));
}

// The sums of the marked rows make the info line longer than a narrow
// window: the window keeps the width the user gave it (the line is cut),
// instead of growing, and repainting whole, at the click that marked them.
TEST_F(ClFakturListTest, TheInfoLineNeverWidensTheWindow)
{
    list->resize(420, 400);
    QApplication::processEvents();
    EXPECT_EQ(list->width(), 420);
    QAbstractItemView *view = list->listView();
    const int name = list->model()->columnOf(QStringLiteral("Name"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(list->model()->index(int(rowOf(invoice)), name)).center());
    QApplication::processEvents();
    EXPECT_TRUE(list->markInfo->text().contains(QStringLiteral("Markiert: 1 "))) << list->markInfo->text().toStdString();
    EXPECT_GT(list->markInfo->fontMetrics().horizontalAdvance(list->markInfo->text()), 420);
    EXPECT_EQ(list->width(), 420);
}

// Keys typed under the due filter, each result painted, change no document
// (showing a row reads it, so a later key can narrow the last search
// instead of testing every document again); a document changed between two
// keys is still found by the next one.
TEST_F(ClFakturListTest, TypingUnderTheDueFilterChangesNoDocument)
{
    const auto remindPassed = [&](qint64 index, const char *name) {
        setDicDate(store().faktDic(index), QStringLiteral("RemindTime"), dateOfDayNumber(g.date - 1));
        setDicStr(store().faktDic(index), QStringLiteral("Name"), QString::fromUtf8(name));
    };
    remindPassed(credit, "Bernd Krause"); // an open amount shown, no down payment
    remindPassed(quote, "Anna Meier");
    list->setFilter(kFilterDue);
    const quint64 before = recordMutationCount();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->searchField->setFocus();
    const auto typeAndPaint = [&](const QString &keys) {
        for (const QChar key : keys) {
            QTest::keyClicks(list->searchField, QString(key));
            list->listView()->viewport()->repaint();
        }
    };
    typeAndPaint(QStringLiteral("bern"));
    ASSERT_EQ(list->numberOfRows(), 1);
    EXPECT_EQ(list->recordIndexOfRow(0), credit);
    QSet<const void *> changed;
    ASSERT_TRUE(changedContainersSince(before, [&](const void *identity) { changed.insert(identity); }));
    EXPECT_FALSE(changed.contains(store().data().identity()));
    for (qint64 i = 0; i < store().data().count(); ++i)
        EXPECT_FALSE(changed.contains(store().faktDic(i).identity())) << "document " << i << " changed";
    EXPECT_FALSE(store().faktDic(credit).contains(QStringLiteral("AnzahlungArray")));

    setDicStr(store().faktDic(quote), QStringLiteral("Name"), QStringLiteral("Bernhard Zeller"));
    typeAndPaint(QStringLiteral("h"));
    ASSERT_EQ(list->numberOfRows(), 1);
    EXPECT_EQ(list->recordIndexOfRow(0), quote);
}

// Keys typed on narrow the rows of the shorter search and look in them for
// the new words only; under the due filter and under "Alle" every key,
// Backspace and a second word included, shows the rows a whole search of
// the same text finds, also after documents changed between two keys (a
// name, a line added under one).
TEST_F(ClFakturListTest, TypedKeysShowTheRowsOfAWholeSearch)
{
    for (const qint64 i : {invoice, credit, quote, other})
        setDicDate(store().faktDic(i), QStringLiteral("RemindTime"), dateOfDayNumber(g.date - 1));
    const auto name = [&](qint64 index, const char *text) {
        setDicStr(store().faktDic(index), QStringLiteral("Name"), QString::fromUtf8(text));
    };
    const auto addLine = [&](qint64 index, const char *text) {
        const Dict line = Dict::make();
        setDicStr(line, line::kBezeich, QString::fromUtf8(text));
        dicArray(store().faktDic(index), line::kLines).append(Value(line));
    };
    // What is typed (\b: Backspace) and what changes before it.
    struct Key {
        const char *keys;
        std::function<void()> before;
    };
    const std::vector<Key> script = {
        {"ber", {}},
        {"n", [&] { name(quote, "Bernhard Zeller"); }},
        {"d", {}},
        {"\b\b", [&] { name(credit, "Carla Krause"); }},
        {"n", [&] { addLine(invoice, "Bernstein-Kette"); }},
        {" kr", {}},
        {"\b\b", {}},
        {"ke", [&] { addLine(credit, "Bernsteinkette"); }},
        {"\b\b\b\b\b\b\b", {}},
    };
    for (const qint64 tag : {qint64(kFilterDue), qint64(kFilterAll)}) {
        SCOPED_TRACE(tag == kFilterDue ? "due filter" : "Alle");
        name(invoice, "Anna Meier");
        name(credit, "Bernd Krause");
        name(quote, "Anna Zeller");
        name(other, "Bert Kramer");
        for (const qint64 i : {invoice, credit})
            store().faktDic(i).remove(line::kLines);
        list->searchField->clear();
        list->setFilter(tag);
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        list->searchField->setFocus();
        for (const Key &step : script) {
            if (step.before)
                step.before();
            for (const char *k = step.keys; *k; ++k) {
                if (*k == '\b')
                    QTest::keyClick(list->searchField, Qt::Key_Backspace);
                else
                    QTest::keyClicks(list->searchField, QString(QChar::fromLatin1(*k)));
                list->listView()->viewport()->repaint();
                const QString text = list->searchField->text();
                ASSERT_EQ(list->filter(), tag);
                QList<qint64> shown;
                for (qsizetype r = 0; r < list->numberOfRows(); ++r)
                    shown << list->recordIndexOfRow(r);
                // The whole search, by a filter of its own (its rows
                // overwrite the window's, which the next key writes anew).
                FakturListFilter whole(&store());
                whole.tag = tag;
                whole.setSearch(text);
                QList<qint64> expected;
                for (qint64 r = 0, n = whole.calcDisp(); r < n; ++r)
                    expected << store().fakt(r).disp();
                EXPECT_EQ(shown, expected) << "after \"" << text.toStdString() << "\"";
            }
        }
        EXPECT_EQ(list->searchField->text(), QString());
    }
}

// A key under the due filter reads the texts of the due documents alone;
// the filter chosen next in the window reads the rest, so that a key typed
// at once under "Alle" finds the other documents too without reading them.
TEST_F(ClFakturListTest, AFilterChosenAfterADueSearchReadsTheRestOfTheTexts)
{
    setDicDate(store().faktDic(credit), QStringLiteral("RemindTime"), dateOfDayNumber(g.date - 1));
    setDicStr(store().faktDic(credit), QStringLiteral("Name"), QStringLiteral("Bernd Krause"));
    setDicStr(store().faktDic(invoice), QStringLiteral("Name"), QStringLiteral("Bernhard Meier"));
    // A window of its own that has not read ahead after an opening, as
    // when the key comes the instant it opens.
    ClFakturList fresh(&store());
    fresh.setFilter(kFilterDue);
    QTest::keyClicks(fresh.searchField, QStringLiteral("b"));
    ASSERT_EQ(fresh.numberOfRows(), 1);
    ASSERT_FALSE(fresh.searchTextsRead()) << "the due search read every document's texts";

    const int alle = fresh.filterPopup->findData(QVariant::fromValue(qint64(kFilterAll)));
    ASSERT_GE(alle, 0);
    while (fresh.filterPopup->currentIndex() > alle)
        QTest::keyClick(fresh.filterPopup, Qt::Key_Up);
    ASSERT_EQ(fresh.filter(), kFilterAll);
    EXPECT_TRUE(fresh.searchTextsRead());
    QTest::keyClicks(fresh.searchField, QStringLiteral("bern"));
    EXPECT_EQ(fresh.numberOfRows(), 2);
}

// The contact gesture (Alt, or Ctrl+Shift) shows the contact's documents of
// any period; a plain click does not; a double-click opens the document.
TEST_F(ClFakturListTest, ClicksOnRows)
{
    QList<qint64> opened, selected;
    list->openDocument = [&](qint64 index) { opened << index; };
    list->selectContact = [&](qint64 link) { selected << link; };
    const qsizetype row = rowOf(quote);
    const QRect rect = list->listView()->visualRect(list->model()->index(int(row), 1));
    for (const Qt::KeyboardModifiers m :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        list->setFilter(kFilterAll);
        QMouseEvent click(QEvent::MouseButtonRelease, rect.center(),
                          list->listView()->viewport()->mapToGlobal(rect.center()), Qt::LeftButton, Qt::NoButton, m);
        list->singleClick(&click);
    }
    EXPECT_EQ(list->filter(), kFilterContacts);
    EXPECT_EQ(list->numberOfRows(), 3) << "Anna Meier's documents, the old one too";

    list->listView()->setCurrentIndex(list->model()->index(int(rowOf(invoice)), 1));
    list->doubleClick(nullptr);
    EXPECT_EQ(opened, QList<qint64>{invoice});
    EXPECT_EQ(selected, QList<qint64>{7});
}

// The group entries of the pop-up follow the contacts' groups at reload.
TEST_F(ClFakturListTest, GroupEntriesFollowTheContactGroups)
{
    const int before = list->filterPopup->count();
    const Dict group = Dict::make();
    setDicLong(group, QStringLiteral("Link"), 9);
    setDicStr(group, QStringLiteral("Name"), QStringLiteral("Projekt Garten"));
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupArray")).append(Value(group));
    list->reload();
    ASSERT_EQ(list->filterPopup->count(), before + 1);
    EXPECT_EQ(list->filterPopup->itemText(before), QStringLiteral("Projekt Garten"));
}

// A combination group as filter copies its sets into the root, so that a
// later project condition starts from them, and shows the documents of it.
TEST_F(ClFakturListTest, ACombinationGroupBecomesTheProjectCondition)
{
    const Array groups = dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupArray"));
    const Dict garden = Dict::make();
    setDicLong(garden, QStringLiteral("Link"), 9);
    groups.append(Value(garden));
    const Dict combination = Dict::make();
    setDicLong(combination, QStringLiteral("Link"), 10);
    setDicBool(combination, QStringLiteral("Combination"), true);
    dicIndexSet(combination, QStringLiteral("CombiPosIdxSet")).add(9);
    setDicLong(combination, QStringLiteral("CombiMode"), 1);
    groups.append(Value(combination));
    dicIndexSet(store().faktDic(quote), QStringLiteral("GroupIdxSet")).add(9);
    list->reload();
    list->changeFilter(kFilterFirstGroup + 1);
    const Dict root = store().baseDic();
    EXPECT_TRUE(dicObject(root, QStringLiteral("GroupPosIdxSet")).toIndexSet().contains(9));
    EXPECT_EQ(dicLong(root, QStringLiteral("GroupFiltMode")), 1);
    ASSERT_EQ(list->numberOfRows(), 1);
    EXPECT_EQ(list->recordIndexOfRow(0), quote);
}

} // namespace
} // namespace orv::test
