// Every program window opens at a size that shows its content on a
// 1366×768 screen and lies wholly inside the screen it is shown on; a
// record window keeps its place and size for the firm.

#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrViPrefs.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClBase.h"
#include "tests/app/AppFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

using namespace orv;
using namespace orv::test;

namespace {

// A 1366×768 screen with a panel of 30 pixels.
const QRect kSmallScreen(0, 0, 1366, 738);

class WindowSizesTest : public AppTest {
protected:
    // The size the window was made with, before a smaller screen shrank it.
    static QSize madeSize(const QWidget *w)
    {
        const QVariant made = w->property(kMadeSizeProperty);
        return made.isValid() ? made.toSize() : w->size();
    }
    static void expectFits(QWidget *w, const char *what)
    {
        ASSERT_NE(w, nullptr) << what;
        const QSize made = madeSize(w);
        const QRect frame(QPoint(0, 0), made);
        EXPECT_EQ(placeInside(frame, kSmallScreen).size(), made)
            << what << " is " << made.width() << "×" << made.height() << ", too large for 1366×768";
        const QSize least = w->minimumSizeHint();
        EXPECT_GE(made.width(), least.width()) << what << " cuts its content";
        EXPECT_GE(made.height(), least.height()) << what << " cuts its content";
        EXPECT_GE(made.height(), 400) << what << " opens too low to show a page of rows";
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(QRect(w->pos(), w->size()))) << what << " lies outside the screen";
    }
};

} // namespace

TEST_F(WindowSizesTest, EveryWindowFitsA1366x768Screen)
{
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the bicycle trade's window too
    for (const char *item : {"openPersonen", "openArtikel", "openFakturierung", "openBuchungen", "openRegel",
                             "openKonten", "openProfit", "openAfa", "openPexo", "openFormateBox"}) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != mainWindow() && !qobject_cast<QMenu *>(w))
                w->close();
        settle();
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(item));
        settle();
        QWidget *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != mainWindow() && !qobject_cast<QMenu *>(w))
                opened = w;
        expectFits(opened, item);
        if (opened)
            opened->close();
    }

    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *prefs = visibleWindow<ClOrViPrefs>();
    expectFits(prefs, "Einstellungen");
    if (prefs) {
        // Every page is in sight at once: a list on the left, no scroll arrows.
        auto *pages = prefs->findChild<QListWidget *>(QStringLiteral("prefPages"));
        ASSERT_NE(pages, nullptr);
        EXPECT_GE(pages->count(), 14);
        EXPECT_LE(pages->count() * pages->sizeHintForRow(0) + 2 * pages->frameWidth(), madeSize(prefs).height() - 80)
            << "the page list does not fit the window";
        prefs->close();
    }

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    doubleClickRow(documents->listView(), 0);
    auto *document = visibleWindow<ClFormular>();
    expectFits(document, "Formularfenster");
    // Its toolbar shows every item, none behind the overflow arrows.
    if (document) {
        settle();
        for (QToolBar *bar : document->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->isVisible() && !a->isSeparator()) {
                    const QWidget *button = bar->widgetForAction(a);
                    EXPECT_TRUE(button && button->isVisible()) << qPrintable(a->text()) << " is hidden in the toolbar";
                }
    }

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    doubleClickRow(articles->listView(), 0);
    auto *articleEditor = visibleWindow<ClEditArtikel>();
    expectFits(articleEditor, "Artikel-Editor");
    if (articleEditor)
        articleEditor->cancel();

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    doubleClickRow(contacts->listView(), 1);
    auto *contactEditor = visibleWindow<ClEditPerson>();
    expectFits(contactEditor, "Kontakt-Editor");
    if (contactEditor)
        contactEditor->cancel();
    settle();
}

// A list window opens where the user left it in this firm, and a first
// window opens below the main window instead of over it.
TEST_F(WindowSizesTest, AListKeepsItsFrameForTheFirm)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    EXPECT_GE(articles->y(), mainWindow()->y() + 40) << "the list covers the main window's menus";
    articles->setGeometry(60, 120, 700, 420);
    settle();
    articles->close();
    settle();
    EXPECT_TRUE(prefHas(QStringLiteral("ArtikelLastFrame")));
    articles->setGeometry(0, 0, 500, 300);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    settle();
    EXPECT_EQ(articles->size(), QSize(700, 420));
}

// Every list opens with each column as wide as its header's title: the
// closing bookings' "Schlussbuchung" and the bicycle trade's columns too.
TEST_F(WindowSizesTest, EveryListShowsItsColumnTitlesWhole)
{
    setPrefBool(QStringLiteral("RadhandelModul"), true);
    for (const char *item : {"openPersonen", "openArtikel", "openFakturierung", "openBuchungen", "openRegel",
                             "openKonten", "openProfit", "openAfa", "openPexo"}) {
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(item));
        settle();
        ClBase *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<ClBase *>(w); l && l->isVisible() && QApplication::activeWindow() == w)
                list = l;
        if (!list)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *l = qobject_cast<ClBase *>(w); l && l->isVisible())
                    list = l;
        ASSERT_NE(list, nullptr) << item;
        QHeaderView *header = list->listHeader();
        const QFontMetrics metrics(header->font());
        int shown = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            ++shown;
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GT(header->sectionSize(i), metrics.horizontalAdvance(title))
                << item << ": the title \"" << title.toStdString() << "\" shows cut";
        }
        EXPECT_GT(shown, 2) << item;
        list->close();
        settle();
    }
}
