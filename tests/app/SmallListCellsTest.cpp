// The cells of the small lists changed as a user changes them on the demo
// firm: a double-click on the cell, Tab on to the next cell that may be
// changed, F2 on the current cell, Return to end; German numbers taken,
// anything else refused with a message while the cell keeps its value.

#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/ClZahlart.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/ui/ClAnzahlungBox.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ListTableModel.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class SmallListCellsTest : public AppTest {
protected:
    // The box as the window in front, as a user's click makes it.
    static bool activate(QWidget *box)
    {
        return QTest::qWaitFor([box] {
            QApplication::setActiveWindow(box);
            return box->isActiveWindow();
        });
    }
    // The cell's editor, open now.
    static QLineEdit *cellEditor(QAbstractItemView *view)
    {
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        EXPECT_NE(editor, nullptr) << "no cell is being changed";
        return editor;
    }
    // Types over the open cell's text, then the key that ends it.
    static void typeCell(QAbstractItemView *view, const QString &text, Qt::Key end)
    {
        QLineEdit *editor = cellEditor(view);
        if (!editor)
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, end);
        // Return hands the text on once the key is through.
        QCoreApplication::processEvents();
    }
    static int column(ClBase *list, const char *ident)
    {
        const int c = list->model()->columnOf(QString::fromLatin1(ident));
        EXPECT_GE(c, 0) << ident;
        return c;
    }
    static QString cellText(ClBase *list, int row, const char *ident)
    {
        return list->model()->index(row, column(list, ident)).data().toString();
    }
};

} // namespace

TEST_F(SmallListCellsTest, PaymentMethodTermsAreTypedIntoTheirCells)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    Dict method;
    ModalDriver driver([&](QWidget *w) {
        auto *box = qobject_cast<ClZahlart *>(w);
        ASSERT_NE(box, nullptr) << "no payment methods came up";
        // A user clicks into the box once it is the active window; an
        // editor opened before would lose its focus and close at once.
        ASSERT_TRUE(activate(box));
        ASSERT_GT(box->numberOfRows(), 0);
        method = box->rowRecord(0);
        QAbstractItemView *view = box->listView();
        doubleClickRow(view, 0, column(box, "Zahlfrist"));
        typeCell(view, QStringLiteral("30"), Qt::Key_Tab);
        typeCell(view, QStringLiteral("10"), Qt::Key_Tab);
        typeCell(view, QStringLiteral("2,5 %"), Qt::Key_Tab);
        typeCell(view, QStringLiteral("14"), Qt::Key_Return);
        EXPECT_EQ(cellText(box, 0, "SkontoProz"), QStringLiteral("2,5"));

        // F2 on the current cell; a text that is no number is refused.
        clickRow(view, 0, column(box, "SkontoProz"));
        boxes.expect(QStringLiteral("ist keine Zahl"), QStringLiteral("OK"));
        QTest::keyClick(view, Qt::Key_F2);
        typeCell(view, QStringLiteral("zwei"), Qt::Key_Return);
        EXPECT_EQ(cellText(box, 0, "SkontoProz"), QStringLiteral("2,5"));
        ModalDriver::clickButton(box, QStringLiteral("okButton"));
    });
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("openZahlartBox"));
    ASSERT_TRUE(driver.acted());
    ASSERT_TRUE(method);
    EXPECT_EQ(dicLong(method, QStringLiteral("Zahlfrist")), 30);
    EXPECT_EQ(dicLong(method, QStringLiteral("Skontofrist")), 10);
    EXPECT_EQ(dicLong(method, QStringLiteral("SkontoProz")), 250);
    EXPECT_EQ(dicLong(method, QStringLiteral("Mahnfrist")), 14);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

TEST_F(SmallListCellsTest, ADownPaymentGetsItsAmount)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->numberOfRows(), 0);
    const Dict document = list->rowRecord(0);
    doubleClickRow(list->listView(), 0, 1);
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr);
    ModalDriver driver([&](QWidget *w) {
        auto *box = qobject_cast<ClAnzahlungBox *>(w);
        ASSERT_NE(box, nullptr) << "no down payments came up";
        ASSERT_TRUE(activate(box));
        clickToolbar(box, QStringLiteral("New"));
        const int row = int(box->numberOfRows()) - 1;
        ASSERT_GE(row, 0);
        QAbstractItemView *view = box->listView();
        // A new entry starts with its name; Tab goes on to the amount.
        ASSERT_TRUE(activate(box));
        if (!view->indexWidget(view->currentIndex()))
            doubleClickRow(view, row, column(box, "Name"));
        typeCell(view, QStringLiteral("Anzahlung Mai"), Qt::Key_Tab);
        typeCell(view, QStringLiteral("1.500,50"), Qt::Key_Return);
        EXPECT_EQ(cellText(box, row, "Betrag"), QStringLiteral("1500,50"));

        // Double-clicked again: the amount, not the name.
        boxes.expect(QStringLiteral("ist keine Zahl"), QStringLiteral("OK"));
        doubleClickRow(view, row, column(box, "Betrag"));
        typeCell(view, QStringLiteral("15.00"), Qt::Key_Return);
        EXPECT_EQ(cellText(box, row, "Betrag"), QStringLiteral("1500,50"));
        EXPECT_EQ(cellText(box, row, "Name"), QStringLiteral("Anzahlung Mai"));
        ModalDriver::clickButton(box, QStringLiteral("okButton"));
    });
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("openAnzahlung"));
    ASSERT_TRUE(driver.acted());
    const Array payments = dicArray(document, QStringLiteral("AnzahlungArray"));
    ASSERT_EQ(payments.count(), 1);
    EXPECT_EQ(dicString(payments.at(0).toDict(), QStringLiteral("Name")), QStringLiteral("Anzahlung Mai"));
    EXPECT_EQ(dicLong(payments.at(0).toDict(), QStringLiteral("Betrag")), 150050);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
