// Every program window opens at a size that shows its content on a
// 1366×768 screen and lies wholly inside the screen it is shown on; a
// record window keeps its place and size for the firm.

#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClMandant.h"
#include "controller/ClMandantBox.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/boxes/Prompter.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/QtPrompter.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClBase.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>

using namespace orv;
using namespace orv::test;

namespace {

// A 1366×768 screen with a panel of 30 pixels.
const QRect kSmallScreen(0, 0, 1366, 738);

// Size and place are judged apart: the made size counts for fitting, so a small test screen cannot
// hide a window that is too large.
class WindowSizesTest : public AppTest {
protected:
    // The size the window was made with, before a smaller screen shrank it.
    static QSize madeSize(const QWidget *w)
    {
        const QVariant made = w->property(kMadeSizeProperty);
        return made.isValid() ? made.toSize() : w->size();
    }
    // A failed ASSERT here leaves this helper but not the calling test, which goes on to its next
    // window. Callers therefore test the pointer again before they use it.
    static void expectFits(QWidget *w, const char *what)
    {
        ASSERT_NE(w, nullptr) << what;
        const QSize made = madeSize(w);
        // The frame is laid at 0,0 because its size alone matters: a frame larger than 1366×738
        // cannot lie inside that screen uncut, so a changed size means too large.
        const QRect frame(QPoint(0, 0), made.grownBy(kAssumedFrameMargins));
        EXPECT_EQ(placeInside(frame, kSmallScreen).size(), frame.size())
            << what << " is " << made.width() << "×" << made.height() << ", too large for 1366×768";
        // A window without a layout answers with an invalid hint of -1×-1, which both comparisons
        // let through; with a layout the hint is the least size at which the content is not
        // squeezed.
        const QSize least = w->minimumSizeHint();
        EXPECT_GE(made.width(), least.width()) << what << " cuts its content";
        EXPECT_GE(made.height(), least.height()) << what << " cuts its content";
        EXPECT_GE(made.height(), 400) << what << " opens too low to show a page of rows";
        expectOnScreen(w, what);
    }
    static void expectOnScreen(const QWidget *w, const char *what)
    {
        // pos() gives the corner of the frame but size() the area within it, so title bar and
        // borders are not added to the rectangle.
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(QRect(w->pos(), w->size())))
            << what << " lies outside the screen at " << w->x() << "," << w->y() << " " << w->width() << "×"
            << w->height();
    }
    // The main window stays, as the menus are chosen on it. Menus are passed over because an open
    // QMenu is a top-level widget too.
    void closeOthers()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != mainWindow() && !qobject_cast<QMenu *>(w))
                w->close();
        settle();
    }
};

} // namespace

TEST_F(WindowSizesTest, EveryWindowFitsA1366x768Screen)
{
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the bicycle trade's window too
    for (const char *item : {"openPersonen", "openArtikel", "openFakturierung", "openBuchungen", "openRegel",
                             "openKonten", "openProfit", "openAfa", "openPexo", "openFormateBox"}) {
        // With all but the main window closed, a window seen after the menu choice must be the one
        // it opened. If none comes, opened stays null, expectFits() reports the item by name, and
        // the loop goes on to the next.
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
        // All rows are taken to be as high as the first. With 14 rows of 20 pixels and a frame of
        // 1 pixel the list needs 14 × 20 + 2 = 282 pixels, so the window must have been made at
        // least 362 high.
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
                    // An action that went behind the arrows still calls itself visible; it is its
                    // button that gets hidden. So the button is asked, and an action without one
                    // fails as well.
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

// Every window the wiring registered lies wholly on the screen, where it
// opens first and where a larger screen left it.
TEST_F(WindowSizesTest, EveryRegisteredWindowLiesOnTheScreen)
{
    setPrefBool(QStringLiteral("RadhandelModul"), true);
    // A frame kept from a 1920×1200 screen, far right and low.
    QWidget big;
    // The left edge, 1500, is already beyond 1366, so nothing of this frame would show there. The
    // widget stays hidden; it lends saveGeometry() the numbers, and base64 turns the bytes into
    // text for a preference.
    big.setGeometry(1500, 900, 1200, 900);
    const QString farAway = QString::fromLatin1(big.saveGeometry().toBase64());
    const QStringList names = controller()->registeredWindowNames();
    EXPECT_GE(names.size(), 9);
    for (const QString &name : names) {
        // The pointer is fetched once and used for both openings, so the test relies on close()
        // hiding the window without destroying it.
        QWidget *w = controller()->window(name);
        if (!w || name == QLatin1String("Formular"))
            continue; // the document window opens on a document, below
        const QByteArray what = name.toUtf8();
        closeOthers();
        ASSERT_TRUE(controller()->openRegistered(name, name)) << what.constData();
        settle();
        expectOnScreen(w, what.constData());
        w->close();
        settle();
        // The key is the window's name plus LastFrame, as in ArtikelLastFrame. It is set after the
        // close has settled, because a frame stored by closing would otherwise replace the one
        // from the large screen.
        setPrefObject(name + QStringLiteral("LastFrame"), Value(farAway));
        ASSERT_TRUE(controller()->openRegistered(name, name)) << what.constData();
        settle();
        expectOnScreen(w, (what + " at its kept frame").constData());
        w->close();
        settle();
    }
}

// The header editor's buttons lie on a 1366×768 screen.
TEST_F(WindowSizesTest, TheHeaderEditorFits)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    ModalDriver header([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr);
        // Takes the larger value in each direction: a hint of 600×500 and a set minimum of 700×400
        // give 700×500.
        const QSize least = editor->minimumSizeHint().expandedTo(editor->minimumSize());
        EXPECT_LE(least.height() + kWindowFrameAllowance, kSmallScreen.height())
            << "\"Kopf bearbeiten\" needs " << least.height() << " px: its buttons lie below the screen";
        EXPECT_LE(least.width(), kSmallScreen.width());
        expectOnScreen(editor, "Kopf bearbeiten");
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    chooseContextMenu(documents->listView(), 0, QStringLiteral("editEntry"));
    settle();
}

// After a restart the windows that were open come back where they were,
// not piled on one another in a corner.
TEST_F(WindowSizesTest, WindowsOpenAgainWhereTheyWereAfterARestart)
{
    for (const char *item : {"openPersonen", "openArtikel", "openFakturierung"})
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(item));
    settle();
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    settle();
    // Equal corners fall together in the set: three open windows with two of them at 40,60 give
    // two corners against a count of three, and the comparison at the end fails.
    QSet<std::pair<int, int>> corners;
    int open = 0;
    for (const char *name : {"Personen", "Artikel", "Fakturierung"}) {
        QWidget *w = controller()->window(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name << " did not open again";
        if (!w->isVisible())
            continue;
        ++open;
        expectOnScreen(w, name);
        corners.insert({w->x(), w->y()});
    }
    EXPECT_EQ(corners.size(), open) << "windows lie on one another";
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
    // The closed window gets a different size first. Otherwise the widget would still be 700×420
    // from before, and the last check would pass even if the kept frame were not applied.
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
        // Takes the active list first, as a window just opened should be in front. Where no list
        // is active, the second loop settles for a visible one.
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
            // The index is the logical one in all header calls here, so moved columns are still
            // matched to their titles. A hidden section has the size 0 and would fail the width
            // check, so it is passed over.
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

// A box that quotes what was typed fits the screen with its button: a firm
// name of 10,000 characters with a "/", pasted into the firm list's new
// firm and refused as a folder name, on the box as it is drawn.
TEST_F(WindowSizesTest, ABoxQuotingALongTypedNameFitsTheScreen)
{
    const QString name = QStringLiteral("Filiale/") + QString(9992, u'x');
    QtPrompter onScreen;
    setPrompter(&onScreen);
    // Puts the prompter back on every way out, a failed ASSERT included. It is declared after
    // onScreen and so destroyed before it, which keeps the program from holding a pointer to a
    // prompter that is gone.
    struct Back {
        ~Back() { setPrompter(nullptr); }
    } back;
    QRect boxFrame;
    QString shown;
    // Each inner driver is made inside the action of the one before, ahead of the click that opens
    // its dialog. They live out here so that they outlast those actions and box can still be asked
    // afterwards whether it acted.
    std::unique_ptr<ModalDriver> newFirm, box;
    ModalDriver firms([&](QWidget *w) {
        auto *list = qobject_cast<ClMandantBox *>(w);
        ASSERT_NE(list, nullptr) << "no firm list";
        newFirm = std::make_unique<ModalDriver>([&](QWidget *d) {
            auto *dialog = qobject_cast<ClMandant *>(d);
            ASSERT_NE(dialog, nullptr) << "no new firm dialog";
            QApplication::setActiveWindow(dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            // Pasting sends the name through the field's own input, including its length limit;
            // the comparison below makes sure that nothing was cut before the box is put to the
            // test.
            QApplication::clipboard()->setText(name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(dialog->nameField->text(), name);
            box = std::make_unique<ModalDriver>([&](QWidget *m) {
                auto *message = qobject_cast<QMessageBox *>(m);
                ASSERT_NE(message, nullptr) << "no box";
                boxFrame = message->frameGeometry();
                shown = message->text();
                ModalDriver::pressKey(message, Qt::Key_Return);
            });
            // The refused name leaves the dialog open after the box is answered, so Cancel is
            // needed to end it and let the firm list close.
            ModalDriver::clickButton(dialog, QStringLiteral("okButton"));
            ModalDriver::clickButton(dialog, QStringLiteral("cancelButton"));
        });
        clickToolbar(list, QStringLiteral("New"));
        list->close();
    });
    chooseMenu(QStringLiteral("Mandant"), QStringLiteral("mandantAnpassen"));
    ASSERT_TRUE(box && box->acted());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\nDer Name \"Filiale/xxx"))) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("xxx\" kann nicht als Ordnername verwendet werden.")));
    EXPECT_LE(boxFrame.height(), kSmallScreen.height()) << "the box is " << boxFrame.height() << " pixels high";
    EXPECT_LE(boxFrame.width(), kSmallScreen.width());
}
