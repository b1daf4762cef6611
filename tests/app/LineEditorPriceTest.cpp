// The price of a line in the line editor on the demo firm's invoice: the
// line's own price (5,95 for 20 pieces, not the article's 3,81) stays when
// the editor is left without a change, by Return in the quantity field or
// by going through the fields with Tab and clicking OK; a quantity typed
// anew takes the article's price for it; on an issued invoice that change
// of the total asks first.

#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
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
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

int invoiceLineRow(ClFormular *window)
{
    for (int r = 0; r < window->printData().size(); ++r)
        if (window->printData()[r].kind == u'>')
            return r;
    return -1;
}

bool invoiceRowsShow(ClFormular *window, const QString &text)
{
    const QAbstractItemModel *m = window->outlineView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().contains(text))
            return true;
    return false;
}

// What a person does in the open line editor: an optional quantity typed
// over the one shown, Tab out of each named field in turn, Return or not,
// and a click on OK when the editor is still open.
struct EditorKeys {
    const char *quantity; // nullptr: the quantity is not typed
    QStringList tabThrough;
    bool pressReturn;
};

void actInLineEditor(QWidget *modal, const EditorKeys &k)
{
    auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
    ASSERT_NE(editor, nullptr) << "the double-click opened no line editor";
    QApplication::setActiveWindow(editor);
    ASSERT_EQ(QApplication::focusWidget(), editor->anzahlField) << "the editor opens in the quantity";
    if (k.quantity) {
        QTest::keyClick(editor->anzahlField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor->anzahlField, QString::fromUtf8(k.quantity));
    }
    for (const QString &name : k.tabThrough) {
        auto *field = editor->findChild<QLineEdit *>(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
    }
    if (k.pressReturn)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (editor->isVisible())
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
}

class LineEditorPriceTest : public AppTest {
protected:
    void openInvoice()
    {
        invoice = demoInvoice();
        ASSERT_GE(invoice, 0);
        window = controller()->documentWindows->openFaktur(invoice);
        ASSERT_NE(window, nullptr);
        settle();
        line = dicArray(store()->faktDic(invoice), line::kLines).at(0).toDict();
        ASSERT_EQ(dicLongLong(line, line::kAnzahl), 2000);
        ASSERT_EQ(dicLongLong(line, line::kBrutto), 595);
        ASSERT_TRUE(invoiceRowsShow(window, QStringLiteral("119,00")));
    }
    // Double-click on the line's row, the keys in the editor.
    bool editLine(const EditorKeys &k)
    {
        ModalDriver driver([&k](QWidget *modal) { actInLineEditor(modal, k); });
        doubleClickRow(window->outlineView(), invoiceLineRow(window));
        settle();
        return driver.acted();
    }
    static ClFaktur *store() { return ClFaktur::adr4c(); }

    qint64 invoice = -1;
    ClFormular *window = nullptr;
    Dict line;
};

} // namespace

TEST_F(LineEditorPriceTest, OkWithoutAChangeKeepsTheLinesPriceAndTheTotal)
{
    const struct {
        const char *how;
        EditorKeys keys;
    } ways[] = {
        {"Return in the quantity field", {nullptr, {}, true}},
        {"Tab through quantity, discount and commission, OK",
         {nullptr, {"anzahlField", "rabattField", "provisionField"}, false}},
        {"the same quantity typed again, Return", {"20", {}, true}},
    };
    openInvoice();
    const Amount gross = store()->fakt(invoice).fSum_brutto();
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        TestPrompter boxes;
        store()->setListChanged(false);
        ASSERT_TRUE(editLine(w.keys));
        EXPECT_EQ(dicLongLong(line, line::kBrutto), 595);
        EXPECT_EQ(dicLongLong(line, line::kAnzahl), 2000);
        EXPECT_FALSE(dicBool(line, line::kManuell));
        EXPECT_EQ(store()->fakt(invoice).fSum_brutto(), gross);
        EXPECT_TRUE(invoiceRowsShow(window, QStringLiteral("119,00")));
        EXPECT_FALSE(store()->listChanged()) << "nothing changed, nothing to save";
    }
}

TEST_F(LineEditorPriceTest, AQuantityTypedAnewTakesTheArticlesPriceForIt)
{
    openInvoice();
    TestPrompter boxes;
    ASSERT_TRUE(editLine({"24", {}, true}));
    EXPECT_EQ(dicLongLong(line, line::kAnzahl), 2400);
    EXPECT_EQ(dicLongLong(line, line::kBrutto), 381);
    EXPECT_TRUE(invoiceRowsShow(window, QStringLiteral("Gesamtbetrag91,44")));
    EXPECT_TRUE(store()->listChanged());
}

// The invoice issued: leaving the editor unchanged asks nothing; a new
// quantity that changes the total asks, and Escape keeps the invoice as
// it was issued.
TEST_F(LineEditorPriceTest, OnAnIssuedInvoiceOnlyAChangedTotalAsks)
{
    openInvoice();
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    const Amount gross = store()->fakt(invoice).fSum_brutto();
    {
        TestPrompter boxes;
        ASSERT_TRUE(editLine({nullptr, {}, true}));
    }
    EXPECT_EQ(dicLongLong(line, line::kBrutto), 595);
    EXPECT_EQ(store()->fakt(invoice).fSum_brutto(), gross);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Änderung ändert seine Summe"), QStringLiteral("Escape"));
        ASSERT_TRUE(editLine({"24", {}, true}));
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    // The same line record as before, as it was.
    line = dicArray(store()->faktDic(invoice), line::kLines).at(0).toDict();
    EXPECT_EQ(dicLongLong(line, line::kAnzahl), 2000);
    EXPECT_EQ(dicLongLong(line, line::kBrutto), 595);
    EXPECT_EQ(store()->fakt(invoice).fSum_brutto(), gross);
    EXPECT_TRUE(invoiceRowsShow(window, QStringLiteral("119,00")));
}
