// The keys of the menu bar from every program window, pressed the way a
// user presses them: Strg+F goes to the search field of the list in
// front, Strg+N makes a new record of it, Strg+O opens the marked one,
// Strg+P its output, Strg+W closes the window (and Escape a window looked
// at and put away, as a preview); the edit items act on the focused field,
// also when chosen from the menu bar of the main window.

#include "contacts/ClPerson.h"
#include "contacts/ui/ClAddressBook.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrViPrefs.h"
#include "controller/NetworkLists.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClBase.h"
#include "output/ui/ClAusgabe.h"
#include "output/ui/ClGraphic.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

class MenuKeysTest : public AppTest {
protected:
    // Brings the window in front as a click on it does. Windows opened just
    // before may still take the activation when their deferred show
    // arrives: ask again until this one keeps it.
    static bool activate(QWidget *w)
    {
        QDeadlineTimer deadline(30000);
        while (QApplication::activeWindow() != w && !deadline.hasExpired()) {
            QApplication::setActiveWindow(w);
            QTest::qWait(50);
        }
        return QApplication::activeWindow() == w;
    }
    static QList<ClBase *> visibleLists()
    {
        QList<ClBase *> lists;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<ClBase *>(w); list && list->isVisible())
                lists << list;
        return lists;
    }
};

} // namespace

// Every list of the window menu: Strg+F puts the cursor into its search
// field, Strg+W closes it.
TEST_F(MenuKeysTest, FindAndCloseWorkInEveryListWindow)
{
    int tried = 0;
    for (const char *item :
         {"openPersonen", "openArtikel", "openFakturierung", "openBuchungen", "openRegel", "openKonten"}) {
        for (ClBase *open : visibleLists())
            open->close();
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(item));
        const QList<ClBase *> lists = visibleLists();
        ASSERT_EQ(lists.size(), 1) << item;
        ClBase *list = lists.first();
        ASSERT_TRUE(activate(list)) << item;
        if (list->searchField && list->searchField->isVisible()) {
            list->listView()->setFocus();
            QTest::keyClick(list->listView(), Qt::Key_F, Qt::ControlModifier);
            EXPECT_TRUE(list->searchField->hasFocus()) << item;
            ++tried;
        }
        QTest::keyClick(list->listView(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(list->isVisible()) << item << ": Strg+W left the window open";
    }
    EXPECT_GE(tried, 4);
}

TEST_F(MenuKeysTest, NewOpenAndPrintActOnTheListInFront)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(activate(contacts));
    const qsizetype before = ClPerson::adr4c()->data().count();

    QTest::keyClick(contacts->listView(), Qt::Key_N, Qt::ControlModifier);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "Strg+N in the contact list opened no editor";
    editor->cancel();
    settle();
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before) << "a cancelled new contact stayed";

    ASSERT_TRUE(activate(contacts));
    clickRow(contacts->listView(), 1);
    QTest::keyClick(contacts->listView(), Qt::Key_O, Qt::ControlModifier);
    editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "Strg+O opened no editor on the marked contact";
    EXPECT_EQ(editor->kundenNr->text(), dicString(contacts->disp().at(1).toDict(), QStringLiteral("Nr")));
    editor->cancel();
    settle();

    ASSERT_TRUE(activate(contacts));
    QTest::keyClick(contacts->listView(), Qt::Key_P, Qt::ControlModifier);
    auto *output = visibleWindow<ClAusgabe>();
    ASSERT_NE(output, nullptr) << "Strg+P in the contact list opened no list output";
    // Escape closes it again, from its list as from a field.
    for (QWidget *focused : {static_cast<QWidget *>(output->listView()), static_cast<QWidget *>(output->vonField)}) {
        if (!output->isVisible()) {
            ASSERT_TRUE(activate(contacts));
            QTest::keyClick(contacts->listView(), Qt::Key_P, Qt::ControlModifier);
        }
        ASSERT_TRUE(activate(output));
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(output->isVisible()) << "Escape left the list print window open";
    }
}

// In the document list Strg+O opens the marked document, as its item
// "Öffnen" does, not the header editor.
TEST_F(MenuKeysTest, OpenInTheDocumentListOpensTheDocument)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(activate(documents));
    clickRow(documents->listView(), 0);
    // A dialog coming up instead is closed again, so the test goes on.
    bool dialog = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialog] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialog = true;
            ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
        }
    });
    closer.start(50);
    QTest::keyClick(documents->listView(), Qt::Key_O, Qt::ControlModifier);
    settle();
    closer.stop();
    EXPECT_FALSE(dialog) << "Strg+O opened a dialog, not the document";
    auto *document = visibleWindow<ClFormular>();
    ASSERT_NE(document, nullptr) << "Strg+O opened no document window";
    document->close();
}

// The edit items of the menu bar reach the field the user was typing in,
// though the click on the menu bar made the main window active.
TEST_F(MenuKeysTest, EditItemsOfTheMenuBarActOnTheFocusedField)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(activate(contacts));
    contacts->searchField->setFocus();
    QTest::keyClicks(contacts->searchField, QStringLiteral("Hoffmann"));
    ASSERT_TRUE(activate(mainWindow()));
    chooseMenu(QStringLiteral("Bearbeiten"), QStringLiteral("Alles auswählen"));
    chooseMenu(QStringLiteral("Bearbeiten"), QStringLiteral("Ausschneiden"));
    EXPECT_EQ(contacts->searchField->text(), QString());
    chooseMenu(QStringLiteral("Bearbeiten"), QStringLiteral("Einfügen"));
    EXPECT_EQ(contacts->searchField->text(), QStringLiteral("Hoffmann"));
    chooseMenu(QStringLiteral("Bearbeiten"), QStringLiteral("Rückgängig"));
    EXPECT_EQ(contacts->searchField->text(), QString());
}

// The text editor and the document window take the same keys.
TEST_F(MenuKeysTest, TheEditorAndTheDocumentWindowTakeTheKeys)
{
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Neuer Text"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(activate(editor));
    QTest::keyClick(editor->textView, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(editor->findBar->isVisible()) << "Strg+F opened no find bar in the text editor";
    QTest::keyClick(editor->textView, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClBase>();
    ASSERT_NE(documents, nullptr);
    doubleClickRow(documents->listView(), 0);
    auto *document = visibleWindow<ClFormular>();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(activate(document));
    QTest::keyClick(document, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(document->isVisible()) << "Strg+W left the document window open";
}

// What a click with Alt does has a menu entry too: the window manager of a
// Linux desktop takes Alt+click for moving windows.
TEST_F(MenuKeysTest, AltClickActionsHaveMenuEntries)
{
    chooseMenu(QStringLiteral("Netzwerk"), QStringLiteral("openNetworkLists"));
    EXPECT_NE(visibleWindow<ClConnectionListbox>(), nullptr) << "the network lists did not open";

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    chooseContextMenu(documents->listView(), 0, QStringLiteral("showContactDocuments"));
    EXPECT_EQ(documents->filter(), kFilterContacts);
}

// A trade module's items show only where the firm switched the module on
// in the settings; a new firm has them off.
TEST_F(MenuKeysTest, TradeModuleItemsFollowTheirSwitch)
{
    QMenu *windows = nullptr;
    for (QAction *a : mainWindow()->menuBar()->actions())
        if (a->menu() && a->text() == QLatin1String("Fenster"))
            windows = a->menu();
    ASSERT_NE(windows, nullptr);
    const auto pexoShown = [windows] {
        windows->popup(QPoint(0, 0)); // what opening the menu checks runs
        windows->hide();
        return windows->findChild<QAction *>(QStringLiteral("openPexo"))->isVisible();
    };
    EXPECT_FALSE(pexoShown()) << "a new firm shows the bicycle trade's window";
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    const auto patchFilterShown = [documents] {
        const int row = documents->filterPopup->findData(qint64(kFilterPatchList));
        auto *view = qobject_cast<QListView *>(documents->filterPopup->view());
        return row >= 0 && view && !view->isRowHidden(row);
    };
    EXPECT_FALSE(patchFilterShown()) << "a new firm offers the filter \"Aufnäher-Liste\"";
    documents->close();

    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *prefs = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(prefs, nullptr);
    const QStringList tradePages = {QStringLiteral("Radhandel"), QStringLiteral("BAG-Abrechnung")};
    for (const QString &page : tradePages)
        EXPECT_FALSE(prefs->pageListed(page)) << "a new firm lists the settings page " << qPrintable(page);
    ASSERT_TRUE(prefs->showPage(QStringLiteral("Module")));
    auto *check = prefs->findChild<QCheckBox *>(QStringLiteral("radhandelModulCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    ASSERT_TRUE(check->isChecked());
    for (const QString &page : tradePages)
        EXPECT_TRUE(prefs->pageListed(page)) << "the switched-on module does not list " << qPrintable(page);
    QTest::mouseClick(prefs->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pexoShown()) << "the switched-on module shows no window item";
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    EXPECT_TRUE(patchFilterShown()) << "the switched-on module offers no patch list";
}

// A window that is looked at and put away closes on Escape, as the list
// print window does: the list output's preview, a document's preview and
// the address book's picker.
TEST_F(MenuKeysTest, EscapeClosesThePreviewsAndTheAddressBookPicker)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    {
        QFile card(book.filePath(QStringLiteral("a.vcf")));
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write(
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Anke Ahrens\r\nN:Ahrens;Anke;;;\r\nEND:VCARD\r\n");
    }
    const auto listPreview = [this]() -> QWidget * {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
        auto *list = visibleWindow<ClFakturList>();
        if (!list)
            return nullptr;
        clickToolbar(list, QStringLiteral("Print"));
        auto *box = visibleWindow<ClAusgabe>();
        if (!box)
            return nullptr;
        box->bereichButton->setChecked(true);
        clickToolbar(box, QStringLiteral("Vorschau"));
        return box->preview();
    };
    const auto documentPreview = [this]() -> QWidget * {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
        auto *list = visibleWindow<ClFakturList>();
        if (!list)
            return nullptr;
        doubleClickRow(list->listView(), 0);
        auto *document = visibleWindow<ClFormular>();
        if (!document)
            return nullptr;
        chooseWindowMenu(document, QStringLiteral("ActionMenu"), QStringLiteral("grafikVorschau"));
        return document->previewWindow();
    };
    const auto picker = [this, &boxes]() -> QWidget * {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *contacts = visibleWindow<ClPersonList>();
        if (!contacts)
            return nullptr;
        boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Auswählen"));
        chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
        return visibleWindow<ClAddressBook>();
    };
    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } cases[] = {
        {"Vorschau Listenausgabe", listPreview}, {"Vorschau eines Formulars", documentPreview}, {"Adressbuch", picker}};
    for (const auto &c : cases) {
        QWidget *window = c.open();
        settle();
        ASSERT_NE(window, nullptr) << c.name;
        ASSERT_TRUE(window->isVisible()) << c.name;
        ASSERT_TRUE(activate(window)) << c.name;
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused && window->isAncestorOf(focused) ? focused : window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << c.name << " stayed open on Escape";
    }
}
