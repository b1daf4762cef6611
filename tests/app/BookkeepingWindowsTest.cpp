// The journal and the list of recurring bookings on the demo firm through
// the program's own wiring: opened from the window menu, a new booking by
// the toolbar and its editor, a booking copied into a rule, the rule
// booked now from the rules list, and the journal's list output on the
// account it is filtered on; a network client without its server warned
// before the journal, the account list or the group window hand out a
// number.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ListTableModel.h"
#include "output/ui/ClAusgabe.h"
#include "output/lists/ListOutput.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, JournalNewBookingRuleAndOutput)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr) << "the window menu opened no journal";
    ASSERT_FALSE(journal->isRules());
    ClBuchung &store = *ClBuchung::adr4c();
    const qint64 before = store.count();

    // A new booking from the toolbar, typed into its editor.
    ModalDriver editor([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("bezeichnungField"))->setText(QStringLiteral("Porto März"));
        w->findChild<QLineEdit *>(QStringLiteral("bruttoField"))->setText(QStringLiteral("12,50"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted()) << "New opened no booking editor";
    ASSERT_EQ(store.count(), before + 1);
    qsizetype row = -1;
    for (qsizetype r = 0; r < journal->numberOfRows(); ++r)
        if (dicString(journal->rowRecord(r), QStringLiteral("Name")) == QStringLiteral("Porto März"))
            row = r;
    ASSERT_GE(row, 0) << "the new booking is not shown";
    EXPECT_EQ(store.buch(journal->recordIndexOfRow(row)).wert_brutto(), 1250);
    EXPECT_GE(store.buch(journal->recordIndexOfRow(row)).buch_nr(), 1);

    // Into the rules, and booked now from the rules list.
    boxes.expect(QStringLiteral("1 regelmäßige Buchung angelegt"), QStringLiteral("OK"));
    chooseContextMenu(journal->listView(), int(row), QStringLiteral("copy2Regel"));
    ASSERT_EQ(store.count(BuchTable::Regeln), 1);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openRegel"));
    // Both lists are of one class: the rules list is the one over the rules.
    ClBuchungList *rules = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<ClBuchungList *>(w); list && list->isRules() && list->isVisible())
            rules = list;
    ASSERT_NE(rules, nullptr) << "the window menu opened no rules list";
    ASSERT_EQ(rules->numberOfRows(), 1);
    // Its final day with the full year: "…2080", not "…80".
    const int last = rules->model()->columnOf(QStringLiteral("Datum"));
    ASSERT_GE(last, 0);
    EXPECT_TRUE(rules->model()->index(0, last).data().toString().endsWith(QStringLiteral(".2080")));
    chooseContextMenu(rules->listView(), 0, QStringLiteral("jetztBuchen"));
    EXPECT_EQ(store.count(), before + 2);
    EXPECT_EQ(dicString(store.buchDic(store.count() - 1), QStringLiteral("Name")), QStringLiteral("Porto März"));

    // Only the bookings of its money account, chosen in the filter pop-up:
    // the journal follows that account, and its printout knows it.
    journal->calcDisp(0);
    row = -1;
    for (qsizetype r = 0; r < journal->numberOfRows(); ++r)
        if (dicString(journal->rowRecord(r), QStringLiteral("Name")) == QStringLiteral("Porto März"))
            row = r;
    ASSERT_GE(row, 0);
    const qint32 geldLink = store.buch(journal->recordIndexOfRow(row)).geldLinkNew();
    const int item = journal->filterPopup->findData(qint64(kBuchFilterFirstKonto) + geldLink);
    ASSERT_GE(item, 0) << "the filter pop-up offers no item for the money account";
    journal->filterPopup->setCurrentIndex(item);
    Q_EMIT journal->filterPopup->activated(item);
    settle();
    EXPECT_EQ(listAccountOf(ListKind::Buchungen), ClKonto::adr4c()->findKontoIdx(geldLink));

    // The journal prints through the list output.
    clickToolbar(journal, QStringLiteral("Print"));
    auto *output = visibleWindow<ClAusgabe>();
    ASSERT_NE(output, nullptr) << "the journal's Drucken opened no list output";
    EXPECT_EQ(output->windowTitle(), QStringLiteral("Buchungen drucken/exportieren"));
    output->close();
}

// A network client without connection to its server is warned before a
// new booking, account or account group takes a number another station
// may hand out too.
TEST_F(AppTest, AClientWithoutServerIsWarnedBeforeBookkeepingNumbers)
{
    setPrefLong(QStringLiteral("ClientServer"), 2);
    const FakeClock clock(QDateTime::currentDateTime());
    TestPrompter boxes;
    const struct {
        const char *menuItem, *window, *numbers;
    } cases[] = {{"openBuchungen", "Buchungen", "Buchungsnummern"},
                 {"openKonten", "Konten", "Kontonummern"},
                 {"openProfit", "Profit", "Kontogruppennummern"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.numbers);
        clock.advanceSeconds(11); // the warning comes at most every ten seconds
        boxes.expect(QStringLiteral("%1 könnten doppelt vergeben werden").arg(QString::fromLatin1(c.numbers)),
                     QStringLiteral("OK"));
        ModalDriver editor([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(c.menuItem));
        QWidget *window = controller()->window(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        clickToolbar(window, QStringLiteral("New"));
        EXPECT_TRUE(editor.acted());
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
}
