// A document's lines the way a user edits them on the demo firm: the
// invoice's window, a double-click on its line, the quantity changed in the
// line editor, OK; then the line menu's editor, cancelled.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClEditArtikelAnzahl.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

bool rowsShow(ClFormular *window, const QString &text) { return AppTest::shownRows(window).join(u'\n').contains(text); }

} // namespace

TEST_F(AppTest, TheLineEditorChangesAQuantityOfTheDemoInvoice)
{
    TestPrompter boxes;
    ClFaktur *store = ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    const Dict l = dicArray(store->faktDic(invoice), line::kLines).at(0).toDict();
    ASSERT_EQ(dicLongLong(l, line::kAnzahl), 2000);
    const Dict article = store->articles.article(dicLong(l, line::kArtklLink));
    ASSERT_TRUE(article);
    const qint64 stock = dicLongLong(article, artkey::kBestand);
    EXPECT_TRUE(rowsShow(window, QStringLiteral("119,00")));
    store->setListChanged(false);

    // A double-click on the line's row; 24 pieces (the stock holds them) in the editor, OK.
    const int row = firstLineRow(window);
    ASSERT_GE(row, 0);
    ModalDriver typeQuantity([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
        ASSERT_NE(editor, nullptr) << "the double-click opened no line editor";
        editor->anzahlField->setText(QStringLiteral("24"));
        editor->anzahlField->setModified(true);
        Q_EMIT editor->anzahlField->editingFinished();
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    doubleClickRow(window->outlineView(), row);
    settle();
    EXPECT_TRUE(typeQuantity.acted());
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 2400);
    // The unlocked price follows the quantity: 24 pieces take the article's
    // scale price, 3,81 each, in the rows and in the total.
    EXPECT_TRUE(rowsShow(window, QStringLiteral("Gesamtbetrag91,44"))) << "the rows show the new total";
    EXPECT_TRUE(store->listChanged()); // the next save writes it
    EXPECT_EQ(dicLongLong(article, artkey::kBestand), stock);

    // The line menu opens the editor too; Cancel leaves the line as it was.
    ModalDriver cancelIt([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
        ASSERT_NE(editor, nullptr) << "the line menu opened no line editor";
        editor->anzahlField->setText(QStringLiteral("99"));
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    chooseContextMenu(window->outlineView(), firstLineRow(window), QStringLiteral("editEntry"));
    settle();
    EXPECT_TRUE(cancelIt.acted());
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 2400);
    EXPECT_TRUE(rowsShow(window, QStringLiteral("Gesamtbetrag91,44")));
}

// A purchase order's line takes the purchase price typed into its editor
// as its unit price: the price fields show it at once and the line keeps
// it, where the typed price was once dropped for the article's own.
TEST_F(AppTest, APurchasePriceTypedIntoAPurchaseOrdersLineIsItsPrice)
{
    TestPrompter boxes;
    ClFormular *order = newDocument(QStringLiteral("newFaktur8"), QStringLiteral("Papier"));
    ASSERT_NE(order, nullptr);
    takeArticle(QStringLiteral("1000"));
    const qint64 index = order->f_pos();
    const Array lines = dicArray(ClFaktur::adr4c()->faktDic(index), line::kLines);
    ASSERT_EQ(lines.count(), 1);
    const Dict l = lines.at(0).toDict();
    ASSERT_NE(dicLongLong(l, line::kEkNetto), 310);
    QString net, gross;
    ModalDriver typeEk([&](QWidget *modal) {
        auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
        ASSERT_NE(editor, nullptr);
        QApplication::setActiveWindow(editor);
        editor->ekField->setFocus();
        QTest::keyClick(editor->ekField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor->ekField, QStringLiteral("3,10"));
        QTest::keyClick(editor->ekField, Qt::Key_Tab);
        net = editor->nettoField->text();
        gross = editor->bruttoField->text();
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    doubleClickRow(order->outlineView(), firstLineRow(order));
    settle();
    ASSERT_TRUE(typeEk.acted());
    EXPECT_TRUE(net == QStringLiteral("3,10") || gross == QStringLiteral("3,10"))
        << qPrintable(net) << " / " << qPrintable(gross);
    EXPECT_EQ(dicLongLong(l, line::kEkNetto), 310);
}
