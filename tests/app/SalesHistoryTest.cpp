// The sales history the way a user reaches it on the demo firm: from the
// article list's action menu for the marked article, and from the contact
// list's for one customer; the selection summed in the info line, a double
// click opening the document.

#include "articles/ui/ClArtikelHistory.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The row of the list whose record has the Link; -1 when none.
int rowOfLink(ClBase *list, qint64 link)
{
    // The row number counts in the list's present order, so looking it up by Link keeps the tests
    // independent of how the list is sorted. The result is an int because the click and menu
    // helpers are given it as a view row.
    for (qsizetype row = 0; row < list->numberOfRows(); ++row)
        if (dicLong(list->rowRecord(row), QStringLiteral("Link")) == link)
            return int(row);
    return -1;
}

// The first live invoice of the demo firm and the Link of its first line's article.
std::pair<qint64, qint64> demoInvoiceArticle()
{
    ClFaktur *store = ClFaktur::adr4c();
    // The first value returned is the invoice's position in the store, as fakt(), faktDic() and
    // f_pos() use it, not its Link. Deleted documents and other kinds are passed over.
    for (qint64 i = 0; i < store->count(); ++i)
        if (store->fakt(i).fStatus() == kRechnung && !store->isDeleted(i))
            return {i, dicLong(dicArray(store->faktDic(i), line::kLines).at(0).toDict(), line::kArtklLink)};
    // Position -1 means no such invoice; both tests assert on it before they index the store with
    // it.
    return {-1, 0};
}

} // namespace

// Goes from an invoice line to its article, from there to the article's history, and back to the
// same invoice by double click, so the document opened can be checked against the one started
// from.
TEST_F(AppTest, TheSalesHistoryOfAnArticleSumsAndOpensTheDocument)
{
    TestPrompter boxes;
    const auto [invoice, articleLink] = demoInvoiceArticle();
    ASSERT_GE(invoice, 0);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    const int row = rowOfLink(articles, articleLink);
    ASSERT_GE(row, 0);
    chooseContextMenu(articles->listView(), row, QStringLiteral("artikelHistory"));
    settle();
    auto *history = visibleWindow<ClArtikelHistory>();
    ASSERT_NE(history, nullptr) << "the action opened no history";
    ASSERT_GT(history->numberOfRows(), 0);
    qsizetype invoiceRow = -1;
    // The loop runs through to the end because each row must belong to the article; invoiceRow
    // keeps the first row of the invoice.
    for (qsizetype r = 0; r < history->numberOfRows(); ++r) {
        const Dict rec = history->rowRecord(r);
        EXPECT_EQ(dicLong(rec, QStringLiteral("ArtklLink")), articleLink);
        // History rows name their document by Link, so the position has to be turned into a Link
        // before comparing.
        if (invoiceRow < 0 && dicLong(rec, QStringLiteral("FaktLink")) == ClFaktur::adr4c()->link(invoice))
            invoiceRow = r;
    }
    ASSERT_GE(invoiceRow, 0) << "the demo invoice's line is missing";
    EXPECT_TRUE(history->windowTitle().contains(QStringLiteral("Verkaufsverlauf")));

    clickRow(history->listView(), int(invoiceRow));
    const Dict line = dicArray(ClFaktur::adr4c()->faktDic(invoice), line::kLines).at(0).toDict();
    // The line keeps its quantity in hundredths: 200 stands for 2 pieces and is expected as "Summe
    // Anzahl: 2 ". The blank after the number keeps a sum of 20 from passing as 2. The
    // whole-number division drops any fraction.
    EXPECT_TRUE(history->markInfo->text().startsWith(
        QStringLiteral("Summe Anzahl: %1 ").arg(dicLongLong(line, line::kAnzahl) / 100)))
        << qPrintable(history->markInfo->text());

    doubleClickRow(history->listView(), int(invoiceRow));
    settle();
    auto *document = visibleWindow<ClFormular>();
    ASSERT_NE(document, nullptr) << "the double click opened no document";
    EXPECT_EQ(document->f_pos(), invoice);
    document->close();
    history->close();
}

TEST_F(AppTest, TheArticleHistoryOfACustomerListsItsDocuments)
{
    TestPrompter boxes;
    const auto [invoice, articleLink] = demoInvoiceArticle();
    ASSERT_GE(invoice, 0);
    // A structured binding must name both values, though only the invoice is needed here.
    Q_UNUSED(articleLink)
    const qint64 customer = ClFaktur::adr4c()->fakt(invoice).fPersLink();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    const int row = rowOfLink(contacts, customer);
    ASSERT_GE(row, 0);
    chooseContextMenu(contacts->listView(), row, QStringLiteral("artikelHistory"));
    settle();
    auto *history = visibleWindow<ClArtikelHistory>();
    ASSERT_NE(history, nullptr);
    EXPECT_NE(visibleWindow<ClArtikelWindow>(), nullptr) << "the article list opens beside it";
    ASSERT_GT(history->numberOfRows(), 0);
    for (qsizetype r = 0; r < history->numberOfRows(); ++r)
        EXPECT_EQ(dicLong(history->rowRecord(r), QStringLiteral("PersLink")), customer);
    // The same window serves both ways in; opened for a customer, it has this check box disabled.
    EXPECT_FALSE(history->bundleMemberCheck->isEnabled()) << "bundle members count only for articles";

    // A search typed here stays when the history opens again.
    const qsizetype all = history->numberOfRows();
    // The count taken before is above zero, so an empty list afterwards shows that the search took
    // effect.
    history->searchField->setFocus();
    QTest::keyClicks(history->searchField, QStringLiteral("kein solcher Artikel"));
    QTest::keyClick(history->searchField, Qt::Key_Return);
    settle();
    EXPECT_EQ(history->numberOfRows(), 0);
    history->close();
    chooseContextMenu(contacts->listView(), row, QStringLiteral("artikelHistory"));
    settle();
    // Looked up anew, so the test does not depend on whether the closed window is shown again or
    // another one is made.
    history = visibleWindow<ClArtikelHistory>();
    ASSERT_NE(history, nullptr) << "the history did not open again";
    EXPECT_EQ(history->searchField->text(), QStringLiteral("kein solcher Artikel"));
    // The kept text must also filter: the field alone could show the old search above a full list.
    EXPECT_EQ(history->numberOfRows(), 0);
    history->searchField->clear();
    // Return applies the emptied search, as it did the typed one; the full count must then come
    // back.
    QTest::keyClick(history->searchField, Qt::Key_Return);
    settle();
    EXPECT_EQ(history->numberOfRows(), all);
    history->close();
}
