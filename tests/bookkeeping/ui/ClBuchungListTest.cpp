// The journal window headless over a small journal worked out by hand: the
// model under QAbstractItemModelTester, the running balance of the money
// accounts and of a followed account with its transfer, the sums of the
// marked rows in the info line, the account gesture as a menu command,
// and the balance column empty while sorted otherwise than by date.

#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/ValueKinds.h"
#include "framework/ui/ListTableModel.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace orv;
using namespace orv::test;

namespace {

class ClBuchungListTest : public BookkeepingTest {
protected:
    enum : qint32 { kBank = 1, kKasse = 2, kErloese = 10, kLebensmittel = 11 };

    ClBuchungListTest()
    {
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"), 100000);
        addKonto(kKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"));
        addKonto(kErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse"));
        addKonto(kLebensmittel, 0, 1, 0, QStringLiteral("Lebensmittel"));
        addBuchung(day(2026, 3, 1), 20000, kBank, kKasse, 0, 4); // transfer
        addBuchung(day(2026, 2, 15), 1070, kBank, kLebensmittel, 700, 3);
        addBuchung(day(2026, 1, 10), 11900, kBank, kErloese, 1900, 1);
        addBuchung(day(2026, 2, 1), 5350, kKasse, kLebensmittel, 700, 2);
        journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
        recalcKonten(false);
        list = std::make_unique<ClBuchungList>(BuchTable::Buchungen);
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->show();
    }
    ~ClBuchungListTest() override
    {
        tester.reset();
        list.reset();
    }
    QString cell(const char *ident, qsizetype row) const
    {
        return list->objectValue(QString::fromLatin1(ident), row).toString();
    }
    QStringList column(const char *ident) const
    {
        QStringList out;
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            out << cell(ident, r);
        return out;
    }
    static QString money(Amount a) { return amountText(a, QString(), true); }

    std::unique_ptr<ClBuchungList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TestPrompter prompter;
};

} // namespace

TEST_F(ClBuchungListTest, RunningBalanceAndInfoLineSums)
{
    list->setFilter(kBuchFilterPeriod);
    ASSERT_EQ(list->numberOfRows(), 4);
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   2", "   3", "   4"}));
    // Each booking with its money account's balance: the bank from 1000,00.
    EXPECT_EQ(column("Saldo"), (QStringList{money(111900), money(-5350), money(110830), money(90830)}));
    EXPECT_EQ(cell("Netto", 0), money(10000));
    EXPECT_EQ(cell("MwstBetrag", 1), money(350));
    EXPECT_EQ(list->cellTextColor(QStringLiteral("Saldo"), 1), QVariant(QColor(Qt::red)));
    EXPECT_EQ(cell("Mwst", 0), QStringLiteral("19"));
    EXPECT_EQ(cell("Haushalt", 0), QStringLiteral("  "));
    EXPECT_EQ(cell("Von", 3), QStringLiteral("Bank"));
    EXPECT_EQ(cell("Nach", 3), QStringLiteral("Kasse"));

    list->markRow(0, false);
    list->markRow(2, true);
    const QString symbol = currencySymbol(firmIsEuro());
    EXPECT_TRUE(list->infoLine().startsWith(QStringLiteral("Summe: Brutto: %1 %2  Netto: %1 %3   Markiert: 2    "
                                                           "Angezeigt: 4    Alle: 4")
                                                .arg(symbol, money(12970), money(11000))))
        << list->infoLine().toStdString();

    // Following the cash box: the transfer shows the cash box's balance.
    list->setFilter(qint64(kBuchFilterFirstKonto) + kKasse);
    ASSERT_EQ(list->numberOfRows(), 2);
    EXPECT_EQ(column("Saldo"), (QStringList{money(-5350), money(14650)}));
    EXPECT_EQ(list->filterPopup->currentData().toLongLong(), qint64(kBuchFilterFirstKonto) + kKasse);

    // Sorted by amount the balance means nothing and is not shown.
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Brutto"), true);
    EXPECT_FALSE(journal().balanceValid);
    EXPECT_EQ(column("Saldo"), (QStringList{QString(), QString()}));
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Datum"), true);
    EXPECT_TRUE(journal().balanceValid);
}

// Keys typed into the search field: the rows shown and the marks follow
// them (the first row marked after each key, a mark set elsewhere cleared
// too), and the records' display fields are left as they were.
TEST_F(ClBuchungListTest, TypedSearchShowsAndMarksItsRows)
{
    list->setFilter(kBuchFilterPeriod);
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->searchField->setFocus();
    for (qint64 i = 0; i < journal().count(); ++i)
        journal().buch(i).setDisp(-7);
    const auto markedNrs = [this] {
        QList<int> nrs;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (journal().buch(i).mark())
                nrs << journal().buch(i).buch_nr();
        return nrs;
    };
    QTest::keyClicks(list->searchField, QStringLiteral("53"));
    EXPECT_EQ(column("Nr"), (QStringList{"   2"})); // 53,50
    EXPECT_EQ(markedNrs(), (QList<int>{2}));
    QTest::keyClick(list->searchField, Qt::Key_Backspace);
    QTest::keyClick(list->searchField, Qt::Key_Backspace);
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   2", "   3", "   4"}));
    EXPECT_EQ(markedNrs(), (QList<int>{1}));
    EXPECT_EQ(list->selectedRows(), (QList<qsizetype>{0}));
    // A mark set elsewhere on a row shown goes with the next key as well.
    journal().buch(journal().searchBuchNr(3, false, -1, 0)).setMark(true);
    QTest::keyClicks(list->searchField, QStringLiteral("1"));
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   3"})); // 119,00 and 10,70
    EXPECT_EQ(markedNrs(), (QList<int>{1}));
    for (qint64 i = 0; i < journal().count(); ++i)
        EXPECT_EQ(journal().buch(i).disp(), -7);
}

// The journal opened reads its search texts after it painted, and the
// program's timer ticks write each booking's index into its dictionary;
// bookings given a text they share, and one given a new text, after that
// are found as typed.
TEST_F(ClBuchungListTest, AnOpenedJournalReadsOnAndFindsBookingsChangedAfter)
{
    list->setFilter(kBuchFilterPeriod);
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->searchTextsRead(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            ClBase::readSearchTextsOfLists(40); // a tick's share, as the program's timer gives it
            return list->listFilter().recordIndexesWritten();
        },
        10000));
    for (qint64 i = 0; i < journal().count(); ++i)
        EXPECT_EQ(dicLong(journal().buchDic(i), QStringLiteral("StructIdx")), i) << i;

    const QString shared = QStringLiteral("Porto Februar");
    for (const qint32 nr : {1, 3})
        setDicStr(journal().buchDic(journal().searchBuchNr(nr, false, -1, 0)), QStringLiteral("Name"), shared);
    setDicStr(journal().buchDic(journal().searchBuchNr(4, false, -1, 0)), QStringLiteral("Name"),
              QStringLiteral("Portokasse"));
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->searchField->setFocus();
    QTest::keyClicks(list->searchField, QStringLiteral("porto"));
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   3", "   4"}));
    QTest::keyClicks(list->searchField, QStringLiteral(" feb"));
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   3"}));
}

// A key typed as soon as the journal painted first, before its search
// texts were read, is painted before the read after the opening goes on
// (the part queued at that paint waits for the next one); a part gives way
// once, so that the next key typed at once waits for it; the search stays
// right.
TEST_F(ClBuchungListTest, AKeyTypedRightAfterOpeningIsPaintedBeforeTheReadGoesOn)
{
    struct PaintWatch : QObject {
        ClBuchungList *list = nullptr;
        std::vector<bool> readAtPaint; // per paint of the rows: whether the texts were read then
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                readAtPaint.push_back(list->searchTextsRead());
            return false;
        }
    } watch;
    list->setFilter(kBuchFilterPeriod);
    watch.list = list.get();
    list->listView()->viewport()->installEventFilter(&watch);
    // One turn of the event loop at a time: the first paint queues the
    // first part of the read, which has not run when the key comes.
    for (int turn = 0; turn < 1000 && watch.readAtPaint.empty(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(watch.readAtPaint, std::vector<bool>{false});
    ASSERT_FALSE(list->searchTextsRead());
    QTest::keyClicks(list->searchField, QStringLiteral("1"));
    for (int turn = 0; turn < 1000 && watch.readAtPaint.size() < 2; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(watch.readAtPaint.size(), size_t(2));
    EXPECT_FALSE(watch.readAtPaint[1]);
    EXPECT_EQ(column("Nr"), (QStringList{"   1", "   3"})); // 119,00 and 10,70
    QTest::keyClicks(list->searchField, QStringLiteral("9"));
    for (int turn = 0; turn < 1000 && watch.readAtPaint.size() < 3; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(watch.readAtPaint.size(), size_t(3));
    EXPECT_TRUE(watch.readAtPaint[2]);
    list->listView()->viewport()->removeEventFilter(&watch);
    EXPECT_EQ(column("Nr"), (QStringList{"   1"})); // 119,00
}

TEST_F(ClBuchungListTest, AccountGestureAsMenuCommand)
{
    list->setFilter(kBuchFilterPeriod);
    // Row 2 (the bank's food booking): only the bookings of its counter account.
    list->showKontoOfRow(2, false);
    EXPECT_EQ(list->aktFilter, kBuchFilterMarkedKonten);
    EXPECT_EQ(column("Nr"), (QStringList{"   2", "   3"}));
    EXPECT_EQ(konten().saldoKontoLink, kLebensmittel);
    // The account filter items follow the chart: money accounts, then counter accounts.
    QList<qint64> tags;
    for (int i = kBuchFilterFirstKonto; i < list->filterPopup->count(); ++i)
        if (!list->filterPopup->itemText(i).isEmpty())
            tags << list->filterPopup->itemData(i).toLongLong() - kBuchFilterFirstKonto;
    EXPECT_EQ(tags, (QList<qint64>{kBank, kKasse, kErloese, kLebensmittel}));
}

// The account gesture turns the account list to the account's tab; the
// account menus show an inactive account grey and the others in their
// colour, and choosing one still sets the marked bookings' account.
TEST_F(ClBuchungListTest, AccountTabAndColouredAccountMenus)
{
    QList<bool> tabs;
    list->showKontenTab = [&tabs](bool geld) { tabs << geld; };
    list->showKontoOfRow(2, false);
    list->showKontoOfRow(0, true); // the journal shows the food bookings now
    EXPECT_EQ(tabs, (QList<bool>{false, true}));

    setDicBool(konten().kontoDic(konten().findKontoIdx(kErloese)), QStringLiteral("Inaktiv"), true);
    konten().kontoDic(konten().findKontoIdx(kLebensmittel))
        .insert(QStringLiteral("Color"), Value(Color::rgba(1.0, 0.0, 0.0)));
    QMenu menu;
    list->setKontenMenu(&menu, false);
    QWidgetAction *inactive = nullptr;
    for (QAction *a : menu.actions()) {
        EXPECT_FALSE(a->text().contains(QStringLiteral("inaktiv"))) << qPrintable(a->text());
        auto *item = qobject_cast<QWidgetAction *>(a);
        const QString style = item ? item->defaultWidget()->styleSheet() : QString();
        if (a->text() == QStringLiteral("Erlöse"))
            inactive = item;
        if (a->text() == QStringLiteral("Erlöse"))
            EXPECT_TRUE(style.contains(QColor(Qt::gray).name()));
        else if (a->text() == QStringLiteral("Lebensmittel"))
            EXPECT_TRUE(style.contains(QStringLiteral("#ff0000")));
        else
            EXPECT_EQ(item, nullptr) << qPrintable(a->text());
    }
    ASSERT_NE(inactive, nullptr);
    for (qint64 i = 0; i < journal().count(); ++i)
        journal().buch(i).setMark(journal().buch(i).buch_nr() == 3);
    QTest::mouseClick(qobject_cast<QPushButton *>(inactive->defaultWidget()), Qt::LeftButton);
    EXPECT_EQ(journal().buch(journal().searchBuchNr(3, false, -1, 0)).gegenLinkNew(), kErloese);
}

TEST_F(ClBuchungListTest, ImportFromTheActionMenu)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buchungen.csv"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows-1252 without a byte-order mark, the last line without a line end.
    f.write("1.4.2026;Geb\xfchr;5,00;0;11;1;7\r\n2.4.2026;Zinsen;-1,00;0;11;1;8");
    f.close();
    std::unique_ptr<ModalDriver> panel;
    ModalDriver separator([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("trennMatrix2")); // ";"
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, file); });
        ModalDriver::clickButton(w, QStringLiteral("but3")); // "Alte": the file's numbers
    });
    QAction *action = list->contextMenu->findChild<QAction *>(QStringLiteral("importBuchungen"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(journal().count(), 6);
    const qint64 fee = journal().searchBuchNr(7, false, -1, 2026);
    ASSERT_GE(fee, 0);
    EXPECT_EQ(dicString(journal().buchDic(fee), QStringLiteral("Name")), QStringLiteral("Gebühr"));
    EXPECT_EQ(journal().buch(fee).gegenLinkNew(), kLebensmittel);
    EXPECT_GE(journal().searchBuchNr(8, false, -1, 2026), 0);
    EXPECT_EQ(list->numberOfRows(), 6);
}
