// The functions once reached only with the Alt key (which many window
// managers take for themselves), each through its menu item on the demo
// firm: the marked contacts and articles marked as changed, the variant of
// the contact filter "Gelöschte", the inverse of the article filter
// "Verkauft an Kunde", the settings' debug log and small sync steps, and
// the record dump from the column-header menu.

#include "articles/ArtikelRecord.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClEditor.h"
#include "platform/MaintenanceSwitches.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

class MenuInsteadOfAltTest : public AppTest {
protected:
    template <typename List> List *openList(const char *item)
    {
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(item));
        auto *list = visibleWindow<List>();
        EXPECT_NE(list, nullptr) << item;
        return list;
    }
    // Marks the list's first row, chooses "Markierte als geändert
    // markieren …" in its context menu and answers "Ja".
    static void markFirstRowChanged(ClBase *list)
    {
        ASSERT_GT(list->numberOfRows(), 0);
        const Dict record = list->rowRecord(0);
        record.remove(QStringLiteral("Changed"));
        clickRow(list->listView(), 0);
        TestPrompter boxes;
        boxes.expect(QStringLiteral("markierten Datensatz als geändert markieren?"), QStringLiteral("Ja"));
        chooseContextMenu(list->listView(), 0, QStringLiteral("markChanged"));
        EXPECT_EQ(boxes.pendingSteps(), 0);
        EXPECT_TRUE(dicBool(record, QStringLiteral("Changed"))) << "not marked for sending again";
    }
    static void chooseFilter(ClBase *list, qint64 tag)
    {
        const int i = list->filterPopup->findData(tag);
        ASSERT_GE(i, 0);
        list->filterPopup->setCurrentIndex(i);
        Q_EMIT list->filterPopup->activated(i);
    }
};

} // namespace

TEST_F(MenuInsteadOfAltTest, TheMarkedContactsAndArticlesAreMarkedChangedFromTheirMenus)
{
    auto *contacts = openList<ClPersonList>("openPersonen");
    ASSERT_NE(contacts, nullptr);
    markFirstRowChanged(contacts);
    auto *articles = openList<ClArtikelWindow>("openArtikel");
    ASSERT_NE(articles, nullptr);
    markFirstRowChanged(articles);
}

// The menu item shows the contacts with a calendar event but no reminder,
// also chosen where no row is (a list searched down to none), and the
// filter pop-up says so; the filter "Gelöschte" chosen plainly shows the
// deleted ones again.
TEST_F(MenuInsteadOfAltTest, TheContactsWithAnEventButNoReminderComeFromTheMenu)
{
    auto *contacts = openList<ClPersonList>("openPersonen");
    ASSERT_NE(contacts, nullptr);
    ASSERT_GT(contacts->numberOfRows(), 1);
    const Dict withEvent = contacts->rowRecord(1);
    setDicStr(withEvent, QStringLiteral("IcalId"), QStringLiteral("termin-1"));
    withEvent.remove(QStringLiteral("RemindTime"));
    auto *search = contacts->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("zzqx"));
    settle();
    ASSERT_EQ(contacts->numberOfRows(), 0);
    chooseContextMenu(contacts->listView(), -1, QStringLiteral("showEventsWithoutReminder"));
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search, Qt::Key_Backspace);
    settle();
    EXPECT_EQ(contacts->aktFilter, ClPersonList::EventsWithoutReminder);
    EXPECT_EQ(contacts->filterPopup->currentText(), QStringLiteral("Termin ohne Erinnerung"));
    ASSERT_EQ(contacts->numberOfRows(), 1);
    EXPECT_TRUE(contacts->rowRecord(0).same(withEvent));

    chooseFilter(contacts, ClPersonList::Deleted);
    for (qsizetype r = 0; r < contacts->numberOfRows(); ++r)
        EXPECT_FALSE(contacts->rowRecord(r).same(withEvent)) << "the deleted contacts show the live one";
}

// The menu item shows the articles not sold to the contact; the filter
// chosen plainly shows the sold ones again.
TEST_F(MenuInsteadOfAltTest, TheArticlesNotSoldToTheContactComeFromTheMenu)
{
    auto *articles = openList<ClArtikelWindow>("openArtikel");
    ASSERT_NE(articles, nullptr);
    ASSERT_GT(articles->numberOfRows(), 0);
    chooseContextMenu(articles->listView(), 0, QStringLiteral("showNotSoldToContact"));
    EXPECT_EQ(articles->aktFilter, ClArtikelWindow::SoldToContact);
    EXPECT_TRUE(articles->filterInvers);
    const qsizetype notSold = articles->numberOfRows();
    for (qsizetype r = 0; r < notSold; ++r)
        EXPECT_EQ(dicLongLong(articles->rowRecord(r), artkey::kVerkauft), 0);

    chooseFilter(articles, ClArtikelWindow::SoldToContact);
    EXPECT_FALSE(articles->filterInvers);
    for (qsizetype r = 0; r < articles->numberOfRows(); ++r)
        EXPECT_NE(dicLongLong(articles->rowRecord(r), artkey::kVerkauft), 0);
}

// "Debug" and "PauseNach100" as check boxes of the settings, at once.
TEST_F(MenuInsteadOfAltTest, DebugAndSmallSyncStepsAreCheckBoxesOfTheSettings)
{
    prefs.remove(QStringLiteral("Debug"));
    prefs.remove(QStringLiteral("PauseNach100"));
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *window = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(window, nullptr);
    const auto click = [window](const char *name) {
        auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isVisible()) << name;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    };
    ASSERT_TRUE(choosePrefPage(window, QStringLiteral("Programm")));
    click("debugCheck");
    EXPECT_TRUE(prefBool(QStringLiteral("Debug"), false));
    ASSERT_TRUE(choosePrefPage(window, QStringLiteral("Netzwerk")));
    click("pauseNach100Check");
    EXPECT_TRUE(prefBool(QStringLiteral("PauseNach100"), false));
    EXPECT_EQ(g.syncChunk, 100);
    EXPECT_TRUE(window->pauseNach100Txt->isVisible());
    click("pauseNach100Check");
    EXPECT_EQ(g.syncChunk, 1000);
    window->cancelButton->click();
}

// With the maintenance switch on, the column-header menu shows the marked
// records as their data; without it the item is not there.
TEST_F(MenuInsteadOfAltTest, TheRecordDumpIsInTheColumnHeaderMenuForMaintenance)
{
    auto *contacts = openList<ClPersonList>("openPersonen");
    ASSERT_NE(contacts, nullptr);
    clickRow(contacts->listView(), 0);
    auto *dump = contacts->headerMenu->findChild<QAction *>(QStringLiteral("xmlOut"));
    ASSERT_NE(dump, nullptr);
    const auto openHeaderMenu = [contacts] {
        Q_EMIT contacts->listHeader()->customContextMenuRequested(QPoint(10, 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contacts->headerMenu->isVisible(); }, 5000));
    };
    openHeaderMenu();
    EXPECT_FALSE(dump->isVisible()) << "a maintenance item in everyone's menu";
    contacts->headerMenu->close();

    const QString switches = platform::maintenanceSwitchesPath();
    QDir().mkpath(QFileInfo(switches).path());
    // The switch goes again whatever the test finds.
    const std::unique_ptr<const QString, void (*)(const QString *)> removeSwitches(
        &switches, [](const QString *path) { QFile::remove(*path); });
    QFile file(switches);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nMaster=true\n");
    file.close();
    ASSERT_TRUE(QTest::qWaitFor([] { return g.master; }, 5000)) << "the switch is read at the timer";
    openHeaderMenu();
    EXPECT_TRUE(dump->isVisible());
    ASSERT_TRUE(dump->isEnabled());
    dump->trigger();
    contacts->headerMenu->close();
    auto *editor = visibleWindow<ClEditor>();
    QFile::remove(switches);
    ASSERT_NE(editor, nullptr) << "no record shown";
    EXPECT_EQ(editor->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("1 Personen.xml"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !g.master; }, 5000));
}
