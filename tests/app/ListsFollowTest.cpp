// Open lists follow their store at the timer's next pass, whatever window
// made the change: a booking made elsewhere appears in the open journal,
// a new draft in the open document list.

#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Longer than two passes of the program's 0.25 s timer.
void nextTimerPasses() { QTest::qWait(700); }

} // namespace

TEST_F(AppTest, TheOpenJournalShowsABookingMadeElsewhere)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    journal->setFilter(kBuchFilterPeriod);
    const qsizetype before = journal->numberOfRows();
    ClBuchung &store = *ClBuchung::adr4c();
    const qint64 b = store.newBuchung();
    setDicStr(store.buchDic(b), QStringLiteral("Name"), QStringLiteral("Von anderswo"));
    store.setBuchungChanged(b);
    nextTimerPasses();
    EXPECT_EQ(journal->numberOfRows(), before + 1) << "the journal kept its old rows";
}

TEST_F(AppTest, TheOpenDocumentListShowsANewDraft)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
    Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    const qsizetype before = list->numberOfRows();
    const qint64 documents = controller()->Faktur->count();
    ModalDriver chooser([](QWidget *w) {
        auto *popup = w->findChild<QComboBox *>(QStringLiteral("personPopup"));
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(popup->lineEdit(), QStringLiteral("hoffmann"));
        QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        if (w->isVisible())
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Formular"), QStringLiteral("newFaktur4"));
    ASSERT_TRUE(chooser.acted());
    ASSERT_EQ(controller()->Faktur->count(), documents + 1);
    nextTimerPasses();
    EXPECT_EQ(list->numberOfRows(), before + 1) << "the document list lacks the new draft";
}

// The open lists read the texts their search looks at on the program's
// timer, before the first key, and again after a change: the key then
// finds the contact by its changed remark, the booking by its changed text.
TEST_F(AppTest, OpenListsReadTheirSearchTextsOnTheTimer)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *contacts = visibleWindow<ClPersonList>();
    auto *articles = visibleWindow<ClArtikelWindow>();
    auto *documents = visibleWindow<ClFakturList>();
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_TRUE(contacts && articles && documents && journal);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return contacts->searchTextsRead() && articles->searchTextsRead() && documents->searchTextsRead() &&
                   journal->searchTextsRead();
        },
        10000));

    // A booking made in its editor, then its text changed.
    ModalDriver editor([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("bezeichnungField"))->setText(QStringLiteral("Porto März"));
        w->findChild<QLineEdit *>(QStringLiteral("bruttoField"))->setText(QStringLiteral("12,50"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    EXPECT_TRUE(QTest::qWaitFor([journal] { return journal->searchTextsRead(); }, 10000));
    ASSERT_GT(journal->numberOfRows(), 0);
    const Dict booking = journal->rowRecord(0);
    setDicStr(booking, QStringLiteral("Name"), QStringLiteral("Quittenmus"));
    EXPECT_FALSE(journal->searchTextsRead());
    EXPECT_TRUE(QTest::qWaitFor([journal] { return journal->searchTextsRead(); }, 10000));
    QApplication::setActiveWindow(journal);
    EXPECT_TRUE(QTest::qWaitForWindowActive(journal));
    QTest::keyClicks(journal->searchField, QStringLiteral("quitten"));
    settle();
    ASSERT_EQ(journal->numberOfRows(), 1);
    EXPECT_TRUE(journal->rowRecord(0).same(booking));

    ASSERT_GT(contacts->numberOfRows(), 0);
    const Dict person = contacts->rowRecord(0);
    setDicStr(person, perskey::kBemerk1, QStringLiteral("Zwetschgenbaum"));
    EXPECT_FALSE(contacts->searchTextsRead());
    EXPECT_TRUE(QTest::qWaitFor([contacts] { return contacts->searchTextsRead(); }, 10000));
    contacts->activateWindow();
    QTest::keyClicks(contacts->searchField, QStringLiteral("zwetschgen"));
    settle();
    ASSERT_EQ(contacts->numberOfRows(), 1);
    EXPECT_TRUE(contacts->rowRecord(0).same(person));
}

// The big stores' lists read their search texts on the program's timer
// before they are opened, and again after a change while hidden: the list
// opened later finds the contact by its changed remark at the first key.
TEST_F(AppTest, HiddenListsReadTheirSearchTextsOnTheTimer)
{
    TestPrompter boxes;
    auto *contacts = qobject_cast<ClPersonList *>(controller()->window(QStringLiteral("Personen")));
    auto *articles = qobject_cast<ClArtikelWindow *>(controller()->window(QStringLiteral("Artikel")));
    auto *documents = qobject_cast<ClFakturList *>(controller()->window(QStringLiteral("Fakturierung")));
    auto *journal = qobject_cast<ClBuchungList *>(controller()->window(QStringLiteral("Buchungen")));
    ASSERT_TRUE(contacts && articles && documents && journal);
    for (ClBase *list : std::initializer_list<ClBase *>{contacts, articles, documents, journal})
        list->hide();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return contacts->searchTextsRead() && articles->searchTextsRead() && documents->searchTextsRead() &&
                   journal->searchTextsRead();
        },
        10000));

    // A booking's text changed while the journal is hidden: read on the
    // timer, and found by a search typed as soon as the journal opens.
    ClBuchung &bookings = *ClBuchung::adr4c();
    const qint64 booking = bookings.newBuchung();
    setDicStr(bookings.buchDic(booking), QStringLiteral("Name"), QStringLiteral("Quittenernte"));
    bookings.setBuchungChanged(booking);
    EXPECT_TRUE(QTest::qWaitFor([journal] { return journal->searchTextsRead(); }, 10000));
    EXPECT_FALSE(journal->isVisible());
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    ASSERT_EQ(visibleWindow<ClBuchungList>(), journal);
    journal->setFilter(kBuchFilterPeriod);
    QApplication::setActiveWindow(journal);
    EXPECT_TRUE(QTest::qWaitForWindowActive(journal));
    QTest::keyClicks(journal->searchField, QStringLiteral("quitten"));
    settle();
    ASSERT_EQ(journal->numberOfRows(), 1);
    EXPECT_EQ(dicString(journal->rowRecord(0), QStringLiteral("Name")), QStringLiteral("Quittenernte"));
    journal->hide();

    const Array persons = controller()->Person->data();
    Dict person;
    for (const Value &v : persons.items())
        if (!dicBool(v.toDict(), QStringLiteral("Deleted")))
            person = v.toDict();
    ASSERT_TRUE(person);
    setDicStr(person, perskey::kBemerk1, QStringLiteral("Zwetschgenbaum"));
    EXPECT_FALSE(contacts->searchTextsRead());
    EXPECT_TRUE(QTest::qWaitFor([contacts] { return contacts->searchTextsRead(); }, 10000));
    EXPECT_FALSE(contacts->isVisible());

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    ASSERT_EQ(visibleWindow<ClPersonList>(), contacts);
    QApplication::setActiveWindow(contacts);
    EXPECT_TRUE(QTest::qWaitForWindowActive(contacts));
    QTest::keyClicks(contacts->searchField, QStringLiteral("zwetschgen"));
    settle();
    ASSERT_EQ(contacts->numberOfRows(), 1);
    EXPECT_TRUE(contacts->rowRecord(0).same(person));

    // Changed again while hidden and opened before a tick read it: the
    // turns of the event loop after the window painted read it, without
    // a tick of the timer (which runs on no posted event).
    QTest::keyClick(contacts->searchField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(contacts->searchField, Qt::Key_Backspace);
    settle();
    contacts->hide();
    setDicStr(person, perskey::kBemerk1, QStringLiteral("Mirabellenbaum"));
    ASSERT_FALSE(contacts->searchTextsRead());
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(contacts));
    contacts->repaint();
    for (int turn = 0; turn < 100 && !contacts->searchTextsRead(); ++turn)
        QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(contacts->searchTextsRead());
    QApplication::setActiveWindow(contacts);
    EXPECT_TRUE(QTest::qWaitForWindowActive(contacts));
    QTest::keyClicks(contacts->searchField, QStringLiteral("mirabellen"));
    settle();
    ASSERT_EQ(contacts->numberOfRows(), 1);
    EXPECT_TRUE(contacts->rowRecord(0).same(person));
}

// The firm start opens the document list on the due documents when one is
// due (the demo firm has one), with those as its rows from the start.
TEST_F(AppTest, TheStartOpensTheDocumentListOnTheDueDocuments)
{
    TestPrompter boxes;
    auto *documents = qobject_cast<ClFakturList *>(controller()->window(QStringLiteral("Fakturierung")));
    ASSERT_NE(documents, nullptr);
    ClFaktur *store = controller()->Faktur;
    const FakturDuePass due;
    qsizetype dueCount = 0;
    for (qint64 i = 0; i < store->count(); ++i) {
        const FaktStruct &r = store->fakt(i);
        dueCount += !r.deleted() && due.isDue(r, store->dueDates().at(r.fDicIdx()));
    }
    ASSERT_GT(dueCount, 0);
    EXPECT_TRUE(documents->isVisible());
    EXPECT_EQ(documents->filter(), kFilterDue);
    EXPECT_EQ(documents->numberOfRows(), dueCount);
}
