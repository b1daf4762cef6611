// Small things of a first week by hand on the demo firm: Escape closes the
// scanner and the group window, a new firm's name field takes the typing, a
// deleted contact comes back through the menu, and the address book says
// where its cards go and which it leaves behind.

#include "articles/ui/ClScanner.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClMandant.h"
#include "controller/ClMandantBox.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// Escape as the user presses it: into the window's focused control.
void pressEscape(QWidget *window)
{
    // QApplication::focusWidget() only knows the focus of the active window, so the window is
    // activated first; otherwise the lookup could give null or a control of another window.
    QApplication::setActiveWindow(window);
    QWidget *focused = QApplication::focusWidget();
    // The key goes to the focused control only if that control lies inside the window. With no
    // focus, or focus elsewhere, the window itself takes it.
    QTest::keyClick(focused && window->isAncestorOf(focused) ? focused : window, Qt::Key_Escape);
}

// The row of the contact whose first name line is stored so; -1 when none.
qsizetype rowOf(ClPersonList *list, const QString &name1)
{
    // Only the rows now on show are searched, from the top, and the first match wins. A contact
    // hidden by the filter therefore gives -1 although its record exists. The comparison uses the
    // raw stored text, so callers must pass the name exactly as stored.
    for (qsizetype row = 0; row < list->numberOfRows(); ++row)
        if (getPersName1Raw(list->rowRecord(row), 0) == name1)
            return row;
    return -1;
}

} // namespace

TEST_F(AppTest, EscapeClosesTheScannerAndTheGroupWindow)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("openScanner"));
    auto *scanner = visibleWindow<ClScanner>();
    ASSERT_NE(scanner, nullptr);
    pressEscape(scanner);
    settle();
    EXPECT_FALSE(scanner->isVisible()) << "Escape left the scanner open";

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    // Counted before the window opens, to show at the end that Escape neither added nor dropped a
    // group.
    const qsizetype groups = ClPerson::adr4c()->groupArray().count();
    bool wasOpen = false, closed = false;
    // An ASSERT in this callback leaves only the callback, not the test. The results therefore go
    // out through the captured flags: if the cast fails, both stay false and the checks after the
    // menu call fail as well.
    ModalDriver groupWindow([&](QWidget *w) {
        auto *box = qobject_cast<ClPersonGroupBox *>(w);
        ASSERT_NE(box, nullptr) << "no group window";
        wasOpen = box->isVisible();
        // With the focus in the search field, pressEscape sends the key to that field and not to
        // the window, so the test covers Escape pressed while searching.
        box->searchField->setFocus();
        pressEscape(box);
        closed = !box->isVisible();
    });
    chooseContextMenu(list->listView(), 0, QStringLiteral("openPersGroupBox"));
    ASSERT_TRUE(groupWindow.acted());
    EXPECT_TRUE(wasOpen);
    EXPECT_TRUE(closed) << "Escape left the group window open";
    EXPECT_EQ(ClPerson::adr4c()->groupArray().count(), groups);
}

TEST_F(AppTest, TheNameOfANewFirmIsTypedStraightAway)
{
    TestPrompter boxes;
    QString typed;
    // Declared out here so that it outlives the callback that creates it and acted() can still be
    // asked at the end of the test.
    std::unique_ptr<ModalDriver> newFirm;
    ModalDriver firms([&](QWidget *w) {
        auto *box = qobject_cast<ClMandantBox *>(w);
        ASSERT_NE(box, nullptr) << "no firm list";
        // The second driver is set up only once the firm list is open and directly before New is
        // clicked, so that it meets the dialog New opens and not the firm list.
        newFirm = std::make_unique<ModalDriver>([&](QWidget *d) {
            auto *dialog = qobject_cast<ClMandant *>(d);
            ASSERT_NE(dialog, nullptr) << "no new firm dialog";
            QApplication::setActiveWindow(dialog);
            // Keyboard focus is settled only when the window is active; asking for the focused
            // control earlier could find none.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            // The keys go to whichever control has the focus, without the test choosing the name
            // field. The text read from nameField next matches only if the dialog put the focus
            // there by itself.
            QTest::keyClicks(focused, QStringLiteral("Filiale Nord"));
            typed = dialog->nameField->text();
            ModalDriver::clickButton(dialog, QStringLiteral("cancelButton"));
        });
        clickToolbar(box, QStringLiteral("New"));
        box->close();
    });
    chooseMenu(QStringLiteral("Mandant"), QStringLiteral("mandantAnpassen"));
    ASSERT_TRUE(firms.acted());
    // The pointer is tested first because it stays null when the firm list's callback stops at its
    // own assertion.
    ASSERT_TRUE(newFirm && newFirm->acted());
    EXPECT_EQ(typed, QStringLiteral("Filiale Nord"));
}

TEST_F(AppTest, ADeletedContactIsRestoredFromTheMenu)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    // This handle shares the stored record: the name set through it shows up in the list, and the
    // deletion mark set by the menu can be read back from it further down.
    const Dict person = newPersDic(Dict());
    setDicStr(persAdrEntry(person, 0), QStringLiteral("Name1"), QStringLiteral("Wiederkehr<Wilma"));
    // The list is recomputed before its rows are counted, so that `live` includes the new contact.
    // The counts after deleting (live - 1) and after restoring (live) both rest on this.
    list->calcDisp(0);
    const qsizetype live = list->numberOfRows();
    clickRow(list->listView(), int(rowOf(list, QStringLiteral("Wiederkehr<Wilma"))));
    // The answer is laid down before the menu entry is chosen, because the question comes up while
    // that call is still running.
    boxes.expect(QStringLiteral("Diesen Eintrag wirklich löschen?"), QStringLiteral("Return"));
    chooseContextMenu(list->listView(), int(rowOf(list, QStringLiteral("Wiederkehr<Wilma"))),
                      QStringLiteral("deleteEntry"));
    // Deleting marks the record and takes it out of the shown rows; the record itself stays, which
    // is what makes the restore possible.
    ASSERT_TRUE(dicBool(person, reckey::kDeleted));
    EXPECT_EQ(list->numberOfRows(), live - 1);

    // Nothing deleted marked: the box says where the deleted ones are.
    boxes.expect(QStringLiteral("Keine gelöschte Person/Firma markiert"), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("restoreDeleted"));

    const int deleted = list->filterPopup->findText(QStringLiteral("Gelöschte"));
    ASSERT_GE(deleted, 0);
    list->filterPopup->setCurrentIndex(deleted);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand to make the list apply the filter.
    Q_EMIT list->filterPopup->activated(deleted);
    const qsizetype row = rowOf(list, QStringLiteral("Wiederkehr<Wilma"));
    ASSERT_GE(row, 0) << "the filter of the deleted shows her not";
    clickRow(list->listView(), int(row));
    chooseContextMenu(list->listView(), int(row), QStringLiteral("restoreDeleted"));
    // Restoring removes the key altogether; a key left behind with the value false would fail
    // here.
    EXPECT_FALSE(dicHas(person, reckey::kDeleted));
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    list->setFilter(0);
    EXPECT_EQ(list->numberOfRows(), live);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

TEST_F(AppTest, TheAddressBookSaysWhereItsCardsAreAndWhichItLeaves)
{
    TestPrompter boxes;
    QTemporaryDir first, second;
    // The folder is set before the first export, since both boxes of that export are expected to
    // name it.
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(first.path()));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    clickRow(list->listView(), 0);
    // The boxes are expected in the order they appear: first the question naming the target
    // folder, then the report of where the cards are.
    boxes.expect(QStringLiteral("ins Adressbuch kopieren, in den Ordner||") + first.path(), QStringLiteral("Return"));
    boxes.expect(QStringLiteral("im Ordner||") + first.path(), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("exportAAB"));
    ASSERT_FALSE(QDir(first.path()).entryList({QStringLiteral("*.vcf")}).isEmpty());

    // Another folder chosen: the cards left in the first are named once.
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(second.path()));
    boxes.expect(QStringLiteral("Im bisherigen Ordner||") + first.path(), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("in den Ordner||") + second.path(), QStringLiteral("Return"));
    boxes.expect(QStringLiteral("im Ordner||") + second.path(), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("exportAAB"));
    // The second export into the same folder expects just the question and the report. A repeated
    // notice about the former folder would have no step here and would be caught by the check of
    // unexpected boxes.
    boxes.expect(QStringLiteral("in den Ordner||") + second.path(), QStringLiteral("Return"));
    boxes.expect(QStringLiteral("im Ordner||") + second.path(), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("exportAAB"));
    EXPECT_EQ(boxes.pendingSteps(), 0);
    EXPECT_TRUE(boxes.unexpected().isEmpty());
}

TEST_F(AppTest, ADoubleClickBelowTheRowsOfAFilteredListOpensNoEditor)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    // The suppliers of the marked articles: none marked, no row.
    const int filter = list->filterPopup->findText(QStringLiteral("Lieferanten der markierten Artikel"));
    ASSERT_GE(filter, 0);
    list->filterPopup->setCurrentIndex(filter);
    Q_EMIT list->filterPopup->activated(filter);
    settle();
    ASSERT_EQ(list->numberOfRows(), 0);
    QAbstractItemView *view = list->listView();
    // With no rows, the middle of the viewport is certain to lie beside any row.
    const QPoint below = view->viewport()->rect().center();
    // Counts the stored contacts, not the rows, so that a contact created by the double-click is
    // noticed even if the filter hides it.
    const qsizetype contacts = ClPerson::adr4c()->data().count();

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    settle();
    EXPECT_EQ(visibleWindow<ClEditPerson>(), nullptr) << "a double-click beside the rows opened an editor";
    EXPECT_EQ(ClPerson::adr4c()->data().count(), contacts);
}

// The same with a search as the user types it, into the list or into the
// search field, left with Return or after an Escape and the search typed
// again; the double-click comes through the window, as the mouse sends it.
TEST_F(AppTest, ADoubleClickBelowTheHitsOfASearchOpensNoEditor)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QAbstractItemView *view = list->listView();
    auto *search = list->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    const qsizetype contacts = ClPerson::adr4c()->data().count();
    enum class Typed { IntoTheList, IntoTheField, FieldAndReturn, AfterEscape };
    const struct {
        Typed how;
        const char *text;
        qsizetype rows;
    } cases[] = {
        {Typed::IntoTheList, "Kr", 1},    {Typed::IntoTheField, "Kr", 1},  {Typed::FieldAndReturn, "Kr", 1},
        {Typed::AfterEscape, "Kr", 1},    {Typed::IntoTheField, "zz", 0},  {Typed::AfterEscape, "zz", 0},
    };
    // All cases run on the same list window, one after the other, so each relies on the Escape at
    // the end of the loop having cleared the search before it.
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.how == Typed::AfterEscape) {
            QTest::keyClick(view, Qt::Key_Escape);
            settle();
        }
        if (c.how == Typed::IntoTheList) {
            view->setFocus();
            QTest::keyClicks(view, text);
        } else {
            QTest::mouseClick(search, Qt::LeftButton);
            // Ctrl+A selects what the field still holds, so the typing replaces it; otherwise "Kr"
            // after a leftover "Kr" would search for "KrKr".
            QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(search, text);
            if (c.how == Typed::FieldAndReturn)
                QTest::keyClick(search, Qt::Key_Return);
        }
        settle();
        ASSERT_EQ(list->numberOfRows(), c.rows) << c.text;
        // Middle of the width, five pixels above the lower edge: in a viewport of 400 by 300 that
        // is (200, 295). With one hit at most this lies below the rows, which the next line makes
        // sure of.
        const QPoint below(view->viewport()->width() / 2, view->viewport()->height() - 5);
        ASSERT_FALSE(view->indexAt(below).isValid());
        // Sent to the native window, so Qt itself finds the widget under the mouse. The point must
        // therefore be mapped from the viewport to the list window's coordinates.
        QTest::mouseDClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapTo(list, below));
        settle();
        EXPECT_EQ(visibleWindow<ClEditPerson>(), nullptr) << "a double-click below the hits of " << c.text;
        EXPECT_EQ(ClPerson::adr4c()->data().count(), contacts);
        // The next case starts from the whole list.
        QTest::keyClick(view, Qt::Key_Escape);
        settle();
    }
}

// The contact list's small lists need no contact: in a list searched down
// to no row, "Gruppen/Projekte …", "Zahlarten …" and "Anreden …" open their
// windows, and "Ansprechpartner …" says that it needs a marked contact.
TEST_F(AppTest, TheContactListsSmallListsOpenWithoutARow)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    auto *search = list->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("zzqx"));
    settle();
    ASSERT_EQ(list->numberOfRows(), 0);
    // The window names carry the namespace because className() of the meta object returns the
    // qualified name.
    const struct {
        const char *item, *window;
    } cases[] = {{"openPersGroupBox", "orv::ClPersonGroupBox"},
                 {"openZahlartBox", "orv::ClZahlart"},
                 {"openAnredeBox", "orv::ClAnredeBox"}};
    for (const auto &c : cases) {
        // Fresh for each case: if no window opens, the name stays empty and cannot pass with the
        // one from the case before.
        QString shown;
        ModalDriver window([&shown](QWidget *w) {
            shown = QString::fromLatin1(w->metaObject()->className());
            ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        // Row -1 stands for no row, as the search has left none to click on.
        chooseContextMenu(list->listView(), -1, QString::fromLatin1(c.item));
        EXPECT_TRUE(window.acted()) << c.item;
        EXPECT_EQ(shown.toStdString(), c.window);
    }
    // This entry, unlike the three above, needs a contact, so a message box is expected and no
    // ModalDriver is set up.
    boxes.expect(QStringLiteral("Bitte erst Datensatz markieren"), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), -1, QStringLiteral("openAnsprechpartnerBox"));
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
