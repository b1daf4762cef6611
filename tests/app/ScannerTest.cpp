// The scanner the way a shop uses it on the demo firm: a new invoice in
// front, the scanner from the menu "Funktionen", codes typed with Return.
// Two scans of one article count up, a re-sort of the article list between
// scans keeps the count on that article, another article adds the pending
// one, an unknown code says so, "Übernehmen" adds the article at once.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClScanner.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

void scanCode(ClScanner *scanner, const QString &code)
{
    scanner->EAN_ISBNField->selectAll();
    QTest::keyClicks(scanner->EAN_ISBNField, code);
    QTest::keyClick(scanner->EAN_ISBNField, Qt::Key_Return);
}

// (article Link, quantity) of the document's lines.
QList<std::pair<qint64, qint64>> scannedLines(qint64 fPos)
{
    QList<std::pair<qint64, qint64>> out;
    for (const Value &v : dicArray(ClFaktur::adr4c()->faktDic(fPos), line::kLines).items())
        out.append({dicLong(v.toDict(), line::kArtklLink), dicLongLong(v.toDict(), line::kAnzahl)});
    return out;
}

} // namespace

TEST_F(AppTest, TheScannerCountsUpAndInsertsIntoTheFrontDocument)
{
    TestPrompter boxes;
    ClArtikel *store = ClArtikel::adr4c();
    const Dict paper = artklDicForLink(1);
    const Dict pens = artklDicForLink(3);
    ASSERT_TRUE(paper && pens);
    setDicStr(paper, QStringLiteral("ArtklEAN"), QStringLiteral("4006381333931"));
    setDicStr(pens, QStringLiteral("ArtklEAN"), QStringLiteral("4012345678901"));

    // Without a document in front the scan is refused.
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("openScanner"));
    auto *scanner = visibleWindow<ClScanner>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->artklBezeichField->text(), QStringLiteral("Noch kein Artikel"));
    boxes.expect(QStringLiteral("Es ist kein Formular geöffnet"), QStringLiteral("OK"));
    scanCode(scanner, QStringLiteral("4006381333931"));

    // A new invoice for a marked contact comes to the front.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    clickRow(contacts->listView(), 1);
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("neuesFormular"));
    ClFormular *document = controller()->Formular;
    ASSERT_NE(document, nullptr);
    const qint64 fPos = document->f_pos();
    ASSERT_TRUE(scannedLines(fPos).isEmpty());

    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("openScanner"));
    scanCode(scanner, QStringLiteral("4006381333931"));
    EXPECT_EQ(scanner->artklBezeichField->text(), dicString(paper, artkey::kBezeich));
    // The article list sorted anew between two scans: the count stays with the paper.
    auto *articles = qobject_cast<ClArtikelWindow *>(controller()->window(QStringLiteral("Artikel")));
    ASSERT_NE(articles, nullptr);
    const qsizetype before = store->data().indexOfIdentical(Value(paper));
    articles->tableViewSortDescriptorsDidChange(artkey::kBezeich, false);
    ASSERT_NE(store->data().indexOfIdentical(Value(paper)), before) << "the sort moved nothing";
    scanCode(scanner, QStringLiteral("4006381333931"));
    EXPECT_EQ(scanner->anzahl->value(), 2);
    EXPECT_EQ(scanner->pendingLink(), 1);
    EXPECT_TRUE(scannedLines(fPos).isEmpty()) << "a pending article is not added yet";

    scanCode(scanner, QStringLiteral("0000000000000"));
    EXPECT_EQ(scanner->artklBezeichField->text(), QStringLiteral("Kein Artikel gefunden!"));
    EXPECT_EQ(scanner->anzahl->value(), 2) << "an unknown code leaves the pending count";

    scanCode(scanner, QStringLiteral("4012345678901"));
    EXPECT_EQ(scannedLines(fPos), (QList<std::pair<qint64, qint64>>{{1, 200}}));
    EXPECT_EQ(scanner->pendingLink(), 3);
    EXPECT_EQ(scanner->anzahl->value(), 1);

    QTest::mouseClick(scanner->moveButton, Qt::LeftButton);
    EXPECT_EQ(scannedLines(fPos), (QList<std::pair<qint64, qint64>>{{1, 200}, {3, 100}}));
    EXPECT_EQ(scanner->pendingLink(), 0);
    EXPECT_EQ(boxes.pendingSteps(), 0);
    scanner->close();
    document->close();
}
