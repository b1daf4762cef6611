// A print job on the demo firm: with the print-job module on, a double-click
// on a print-job line of the demo invoice opens the calculation instead of
// the line editor, and its OK prices the line from the consumed articles.

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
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

#include <QLineEdit>
#include <QListView>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, APrintJobLineOpensTheCalculationAndIsPricedByIt)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("PramselModul"), true);
    for (const char *nr : {"Kopien-Wert", "JX-Prod-Plan-01", "JX-Materialbedarf-03", "JX-Prod-Plan-03"}) {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
    }
    const Dict copies = findArtklByNr(QStringLiteral("Kopien-Wert"), false);
    setDicBool(copies, artkey::kNetto, true);
    setVkPreis(copies, 0, 50); // 0,50 net a copy

    ClFaktur *store = ClFaktur::adr4c();
    qint64 invoice = -1;
    for (qint64 i = 0; i < store->count() && invoice < 0; ++i)
        if (store->fakt(i).fStatus() == kRechnung && !store->isDeleted(i))
            invoice = i;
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

    ModalDriver calculate([](QWidget *modal) {
        auto *dialog = qobject_cast<ClKalkulation *>(modal);
        ASSERT_NE(dialog, nullptr) << "the double-click opened no calculation";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Digital-Druck Kalkulation Xerox 770"));
        dialog->field(QStringLiteral("PramselAuflage"))->setText(QStringLiteral("200"));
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
