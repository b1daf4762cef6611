// A print job on the demo firm: with the print-job module on, a double-click
// on a print-job line of the demo invoice opens the calculation instead of
// the line editor, and its OK prices the line from the consumed articles; a
// print-job article dragged from the article list onto the invoice goes on
// into its calculation too.

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ClArtikelWindow.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "modules/printjob/ui/ClKalkulation.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// The articles the calculation of the digital print consumes.
void addCalculationArticles()
{
    for (const char *nr : {"Kopien-Wert", "JX-Prod-Plan-01", "JX-Materialbedarf-03", "JX-Prod-Plan-03"}) {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
    }
    const Dict copies = findArtklByNr(QStringLiteral("Kopien-Wert"), false);
    setDicBool(copies, artkey::kNetto, true);
    setVkPreis(copies, 0, 50); // 0,50 net a copy
}

} // namespace

TEST_F(AppTest, APrintJobLineOpensTheCalculationAndIsPricedByIt)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("PramselModul"), true);
    addCalculationArticles();

    ClFaktur *store = ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    const Dict l = dicArray(store->faktDic(invoice), line::kLines).at(0).toDict();
    setDicLong(l, line::kType, line::kPrintJobOther);
    setDicLong(l, QStringLiteral("PramselTyp"), 1);
    l.remove(line::kProvProz); // no commission on this job
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    int row = -1;
    for (int r = 0; r < window->printData().size() && row < 0; ++r)
        if (window->printData()[r].kind == u'>')
            row = r;
    ASSERT_GE(row, 0);

    // A typo in a field of the calculation is refused there, not read as 0.
    boxes.expect(QStringLiteral("„2O0“ ist keine Zahl"), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("„1,5“ ist keine ganze Zahl"), QStringLiteral("OK"));
    ModalDriver calculate([](QWidget *modal) {
        auto *dialog = qobject_cast<ClKalkulation *>(modal);
        ASSERT_NE(dialog, nullptr) << "the double-click opened no calculation";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Digital-Druck Kalkulation Xerox 770"));
        QLineEdit *copies = dialog->field(QStringLiteral("PramselAuflage"));
        const QString before = copies->text();
        for (const QString &typo : {QStringLiteral("2O0"), QStringLiteral("1,5")}) {
            copies->setFocus();
            QTest::keyClick(copies, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(copies, typo);
            QTest::keyClick(copies, Qt::Key_Return);
            EXPECT_EQ(copies->text(), before) << qPrintable(typo);
        }
        copies->setText(QStringLiteral("200"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    doubleClickRow(window->outlineView(), row);
    settle();
    EXPECT_TRUE(calculate.acted());
    EXPECT_EQ(dicLong(l, QStringLiteral("PramselAuflage")), 200);
    EXPECT_EQ(dicLong(l, line::kAnzahl), 100); // one piece for the whole job
    EXPECT_TRUE(dicBool(l, line::kManuell));
    const Array members = dicObject(l, line::kBundle).toArray();
    ASSERT_TRUE(members);
    EXPECT_EQ(members.count(), 4);
    // 200 copies at 0,50 net for the invoice's customer, VAT taken out at
    // the line's rate, the price of one copy rounded up to the cent.
    const FaktStruct &f = store->fakt(invoice);
    const Amount sale = calcBundleSumme(l, f.flag(kEuro), f.flag(kNetto), 0.0, f.fPersLink(), false).sale;
    EXPECT_GE(sale, 10000);
    const VatRate rate = dicLong(l, line::kMwst);
    const Amount net = (netFromGross(sale, rate) + 199) / 200 * 200;
    EXPECT_EQ(dicLong(l, line::kBrutto), grossFromNet(net, rate));
    EXPECT_TRUE(store->listChanged());
}

TEST_F(AppTest, APrintJobArticleDroppedOnTheInvoiceOpensItsCalculation)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("PramselModul"), true);
    addCalculationArticles();
    const Dict job = newArtikelDic(Dict(), true, true);
    setDicStr(job, artkey::kNr, QStringLiteral("Flyer-A5"));
    setDicStr(job, artkey::kBezeich, QStringLiteral("Flyer A5"));
    setDicLong(job, artkey::kType, line::kPrintJobOther);
    setDicLong(job, QStringLiteral("PramselTyp"), 1);

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    int row = -1;
    for (int r = 0; r < int(articles->numberOfRows()) && row < 0; ++r)
        if (dicString(articles->rowRecord(r), artkey::kNr) == QStringLiteral("Flyer-A5"))
            row = r;
    ASSERT_GE(row, 0) << "the new article is not in the list";
    clickRow(articles->listView(), row, 1);
    const std::unique_ptr<QMimeData> drag(
        articles->listView()->model()->mimeData(articles->listView()->selectionModel()->selectedIndexes()));
    ASSERT_NE(drag, nullptr);

    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    const qsizetype before = dicArray(ClFaktur::adr4c()->faktDic(invoice), line::kLines).count();
    ModalDriver calculate([](QWidget *modal) {
        auto *dialog = qobject_cast<ClKalkulation *>(modal);
        ASSERT_NE(dialog, nullptr) << "the drop opened no calculation";
        dialog->field(QStringLiteral("PramselAuflage"))->setText(QStringLiteral("500"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    // The demo invoice is issued: the user adds to it all the same.
    boxes.expect(QStringLiteral("Formular ist kein Entwurf mehr"), QStringLiteral("Ja"));
    ASSERT_TRUE(window->acceptDrop(drag.get(), -1, false));
    settle();
    EXPECT_TRUE(calculate.acted()) << "the calculation did not come up";
    const Array lines = dicArray(ClFaktur::adr4c()->faktDic(invoice), line::kLines);
    ASSERT_EQ(lines.count(), before + 1);
    EXPECT_EQ(dicLong(lines.at(before).toDict(), line::kArtklLink), dicLong(job, artkey::kLink));
    EXPECT_EQ(dicLong(lines.at(before).toDict(), QStringLiteral("PramselAuflage")), 500);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
