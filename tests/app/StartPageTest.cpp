// The main window shows the firm and what it holds (from the start on),
// each line opening its list, and a button that opens again the list
// opened last.

#include "controller/StartPage.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, TheMainWindowShowsTheFirmAndOpensItsListsAgain)
{
    auto *window = qobject_cast<QMainWindow *>(mainWindow());
    ASSERT_NE(window, nullptr);
    auto *page = qobject_cast<StartPage *>(window->centralWidget());
    ASSERT_NE(page, nullptr) << "the main window holds nothing";
    page->refresh();
    auto *firm = page->findChild<QLabel *>(QStringLiteral("firmName"));
    ASSERT_NE(firm, nullptr);
    EXPECT_FALSE(firm->text().isEmpty());
    EXPECT_TRUE(window->windowTitle().contains(firm->text())) << qPrintable(firm->text());
    auto *articles = page->findChild<QPushButton *>(QStringLiteral("openArtikel"));
    ASSERT_NE(articles, nullptr);
    const qint64 count = ClArtikel::adr4c()->data().count();
    ASSERT_GT(count, 1);
    EXPECT_TRUE(articles->text().endsWith(QStringLiteral(" Artikel"))) << qPrintable(articles->text());
    EXPECT_LE(articles->text().section(u' ', 0, 0).toLongLong(), count);
    EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("openPersonen"))->text().contains(QStringLiteral("Kontakt")));

    // A click on the line opens the list.
    QTest::mouseClick(articles, Qt::LeftButton);
    settle();
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr) << "the articles line opened no list";

    // The bookings from the window menu are the list opened last: closed,
    // the start page's button opens them again.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    settle();
    auto *bookings = visibleWindow<ClBuchungList>();
    ASSERT_NE(bookings, nullptr);
    bookings->close();
    settle();
    page->refresh();
    auto *last = page->findChild<QPushButton *>(QStringLiteral("lastList"));
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isHidden());
    EXPECT_EQ(last->text(), QStringLiteral("Zuletzt geöffnet: Buchungen"));
    QTest::mouseClick(last, Qt::LeftButton);
    settle();
    EXPECT_NE(visibleWindow<ClBuchungList>(), nullptr) << "the button did not open the bookings again";
}

// Right after the start, with nothing clicked, the start page counts what
// the firm's data files hold: it showed the firm before they were read.
TEST_F(AppTest, TheStartPageCountsTheFirmRightAfterTheStart)
{
    auto *window = qobject_cast<QMainWindow *>(mainWindow());
    ASSERT_NE(window, nullptr);
    auto *page = qobject_cast<StartPage *>(window->centralWidget());
    ASSERT_NE(page, nullptr);
    const auto live = [](const Array &records) {
        qint64 n = 0;
        for (const Value &v : records.items())
            n += dicBool(v.toDict(), QStringLiteral("Deleted")) ? 0 : 1;
        return n;
    };
    qint64 documents = 0;
    for (qint64 i = 0; i < ClFaktur::adr4c()->count(); ++i)
        documents += ClFaktur::adr4c()->isDeleted(i) ? 0 : 1;
    const struct {
        const char *button;
        qint64 count;
        const char *noun;
    } cases[] = {{"openPersonen", live(ClPerson::adr4c()->data()), "Kontakt"},
                 {"openArtikel", live(ClArtikel::adr4c()->data()), "Artikel"},
                 {"openFakturierung", documents, "Formular"}};
    for (const auto &c : cases) {
        auto *button = page->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_GT(c.count, 0) << c.button;
        EXPECT_EQ(button->text().section(u' ', 0, 0).toLongLong(), c.count) << qPrintable(button->text());
        EXPECT_TRUE(button->text().contains(QString::fromUtf8(c.noun))) << qPrintable(button->text());
    }
}
