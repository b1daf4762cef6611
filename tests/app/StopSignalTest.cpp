// A stop by the system while the user is in the middle of something: a
// real SIGTERM through the program's own signal wiring ends it within
// seconds and with status 0, whatever is open, and every typed change is in
// the data files at the next start or offered there as a recovery copy;
// closing the main window quits instead of taking the menus away.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "output/rtf/Rtf.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SystemStop.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

bool hasContactNamed(const QString &name)
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1(v.toDict(), 0).contains(name))
            return true;
    return false;
}

} // namespace

// The user pressed Close in a changed contact editor and its question
// waits: the stop keeps the contact as typed.
TEST_F(AppTest, StopWhileAContactEditorAsksKeepsTheContact)
{
    {
        TestPrompter boxes;
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *list = visibleWindow<ClPersonList>();
        ASSERT_NE(list, nullptr);
        clickToolbar(list, QStringLiteral("New"));
    }
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->firmenname->setFocus();
    QTest::keyClicks(editor->firmenname, QStringLiteral("Abendrot Signaltechnik"));
    {
        SystemStop stop([this] { return terminations(); });
        stop.sendOnceABoxWaits();
        editor->close(); // "Datensatz wurde geändert" waits for an answer
        ASSERT_TRUE(stop.endedInOrder(controller()));
    }
    startAgain();
    EXPECT_TRUE(hasContactNamed(QStringLiteral("Abendrot Signaltechnik"))) << "the typed contact was lost";
}

// A changed article editor and no box yet: the quit asks nobody and keeps
// the article as typed.
namespace {

class ArticleStop : public AppTest {
protected:
    // The first article's description typed over in its editor, one stop
    // sent and the program started again: the description it then holds.
    QString describedAfterAStop(const QString &description)
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
        auto *list = visibleWindow<ClArtikelWindow>();
        if (!list)
            return QStringLiteral("(no article list)");
        const qint64 link = dicLong(list->disp().at(0).toDict(), artkey::kLink);
        doubleClickRow(list->listView(), 0);
        auto *editor = visibleWindow<ClEditArtikel>();
        if (!editor)
            return QStringLiteral("(no article editor)");
        editor->activateWindow();
        editor->bezeichnungField->setFocus();
        editor->bezeichnungField->selectAll();
        QTest::keyClicks(editor->bezeichnungField, description);
        SystemStop stop([this] { return terminations(); });
        stop.send();
        if (!stop.endedInOrder(controller()))
            return QStringLiteral("(the program did not end in order)");
        startAgain();
        const Dict article = artklDicForLink(link);
        return article ? dicString(article, artkey::kBezeich) : QStringLiteral("(the article is gone)");
    }
};

} // namespace

TEST_F(ArticleStop, StopWithAChangedArticleEditorKeepsTheArticle)
{
    EXPECT_EQ(describedAfterAStop(QStringLiteral("Signalpapier")), QStringLiteral("Signalpapier"));
}

// A new text was never saved and has no file: it is kept as a recovery
// copy in the data folder, which the next start offers to open.
TEST_F(AppTest, StopWithANewTextKeepsItAsARecoveryCopyTheNextStartOffers)
{
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Neuer Text"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->textView->setFocus();
    QTest::keyClicks(editor->textView, QStringLiteral("Rueckruf bei Frau Hoffmann"));
    {
        SystemStop stop([this] { return terminations(); });
        stop.send();
        ASSERT_TRUE(stop.endedInOrder(controller()));
    }
    const QString folder = dataFolder() + QString::fromLatin1(TextEditorWindow::kRecoveryFolder);
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << qPrintable(folder);
    QFile copy(folder + u'/' + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(readRtf(copy.readAll()).text.trimmed(), QStringLiteral("Rueckruf bei Frau Hoffmann"));

    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("ungesicherte Texte aufbewahrt"), QStringLiteral("Öffnen"));
        startAgain();
    }
    auto *reopened = visibleWindow<TextEditorWindow>();
    ASSERT_NE(reopened, nullptr) << "the recovery copy was not offered";
    EXPECT_EQ(reopened->textView->toPlainText().trimmed(), QStringLiteral("Rueckruf bei Frau Hoffmann"));
    // Offered once: the start after that asks nothing.
    ASSERT_TRUE(quitFromMenu());
    TestPrompter none;
    startAgain();
}

// A new article without its number holds up no quit: the question offers
// "Nicht sichern", which drops the article and lets the quit go on.
TEST_F(AppTest, QuitWithANewArticleWithoutItsNumberOffersNotToSave)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    const qsizetype before = ClArtikel::adr4c()->data().count();
    {
        TestPrompter boxes;
        clickToolbar(list, QStringLiteral("New"));
    }
    auto *editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr);
    editor->artklNrField->clear();
    editor->bezeichnungField->setFocus();
    QTest::keyClicks(editor->bezeichnungField, QStringLiteral("Ohne Nummer"));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Datensatz wurde geändert"), QStringLiteral("Nicht sichern"));
    ASSERT_TRUE(quitFromMenu());
    EXPECT_EQ(ClArtikel::adr4c()->data().count(), before);
}

// Closing the main window would take the menu bar and its shortcuts with
// it: it runs the quit sequence instead (which asks first, as the
// settings have it).
TEST_F(AppTest, ClosingTheMainWindowQuits)
{
    TestPrompter boxes;
    boxes.expect(QStringLiteral("beenden?"), QStringLiteral("Beenden"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    ASSERT_NE(visibleWindow<ClPersonList>(), nullptr);
    mainWindow()->close();
    settle();
    EXPECT_EQ(terminations(), 1) << "the menus went with the window and nothing quit";
}

// A stop of a firm with many contacts ends the program with its save, and
// the contacts are all there at the next start.
TEST_F(AppTest, AStopWithThirtyThousandContactsEndsTheProgramWithItsSave)
{
    TestPrompter boxes;
    ClPerson &store = *ClPerson::adr4c();
    const qint64 before = store.data().count();
    {
        const ListLinkBatch batch; // new Links without a pass over all records each
        for (int i = 0; i < 30000; ++i) {
            const Dict p = store.addListEntry(Dict(), true);
            setDicStr(p, QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i));
            setDicStr(p, QStringLiteral("Nr"), QString::number(200000 + i));
        }
    }
    store.setListChanged(true);
    controller()->requestTermination();
    for (int i = 0; i < 600 && terminations() == 0; ++i)
        QTest::qWait(50);
    ASSERT_EQ(terminations(), 1);
    startAgain();
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before + 30000);
}

namespace {

// A new record typed so that it cannot be stored.
struct UnstorableRecord {
    const char *list;   // the window menu's item of its list
    const char *reason; // what its save says
    std::function<void(const QString &typed)> type;
};

} // namespace

// The record is kept as a recovery copy, which the next start offers with
// the reason it could not be stored.
TEST_F(AppTest, StopWithANewRecordThatCannotBeStoredKeepsItAsARecoveryCopy)
{
    const UnstorableRecord records[] = {
        {"openArtikel", "Artikelnummer fehlt",
         [](const QString &typed) {
             auto *editor = visibleWindow<ClEditArtikel>();
             ASSERT_NE(editor, nullptr);
             editor->activateWindow();
             editor->artklNrField->clear();
             editor->bezeichnungField->setFocus();
             QTest::keyClicks(editor->bezeichnungField, typed);
         }},
        {"openPersonen", "Name fehlt",
         [](const QString &typed) {
             auto *editor = visibleWindow<ClEditPerson>();
             ASSERT_NE(editor, nullptr);
             editor->activateWindow();
             editor->kundenNr->setFocus();
             editor->kundenNr->selectAll();
             QTest::keyClicks(editor->kundenNr, typed);
         }},
    };
    int n = 0;
    QStringList typed;
    for (const UnstorableRecord &record : records) {
        SCOPED_TRACE(record.reason);
        typed << QStringLiteral("77%1031").arg(++n);
        {
            TestPrompter boxes;
            chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(record.list));
            QWidget *list = n == 1 ? static_cast<QWidget *>(visibleWindow<ClArtikelWindow>())
                                   : static_cast<QWidget *>(visibleWindow<ClPersonList>());
            ASSERT_NE(list, nullptr);
            clickToolbar(list, QStringLiteral("New"));
        }
        record.type(typed.last());
        ASSERT_FALSE(HasFatalFailure());
        const int before = terminations();
        {
            SystemStop stop([this, before] { return terminations() - before; });
            stop.send();
            ASSERT_TRUE(stop.endedInOrder(controller()));
        }
        TestPrompter boxes;
        boxes.expect(QStringLiteral("nicht übernommen: ") + QString::fromLatin1(record.reason),
                     QStringLiteral("Später"));
        startAgain();
        EXPECT_EQ(boxes.pendingSteps(), 0) << "the start did not offer the record";
    }
    const QString folder = dataFolder() + QString::fromLatin1(TextEditorWindow::kRecoveryFolder);
    QString texts;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile copy(folder + u'/' + name);
        if (copy.open(QIODevice::ReadOnly))
            texts += readRtf(copy.readAll()).text;
    }
    for (const QString &t : std::as_const(typed))
        EXPECT_TRUE(texts.contains(t)) << qPrintable(texts);
}

// A new record nobody typed into holds up no quit: its editor closes
// without a question.
TEST_F(AppTest, AnUntouchedNewRecordClosesWithoutAQuestionAtTheQuit)
{
    for (const char *list : {"openPersonen", "openArtikel"}) {
        SCOPED_TRACE(list);
        TestPrompter boxes; // any box but the quit's question fails
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(list));
        QWidget *window = visibleWindow<ClPersonList>() ? static_cast<QWidget *>(visibleWindow<ClPersonList>())
                                                        : static_cast<QWidget *>(visibleWindow<ClArtikelWindow>());
        ASSERT_NE(window, nullptr);
        clickToolbar(window, QStringLiteral("New"));
        ASSERT_TRUE(visibleWindow<ClEditPerson>() || visibleWindow<ClEditArtikel>());
        ASSERT_TRUE(quitFromMenu()) << "the quit was held up";
        startAgain();
    }
}

// "Ohne Übernehmen schließen" is the user's way of closing an editor; a
// stop by the system keeps the changed article all the same.
TEST_F(ArticleStop, StopKeepsTheArticleAlsoWhenEditorsCloseWithoutTakingTheChange)
{
    setPrefLong(QStringLiteral("EditCloseMode"), 2);
    EXPECT_EQ(describedAfterAStop(QStringLiteral("Haltepapier")), QStringLiteral("Haltepapier"));
}
