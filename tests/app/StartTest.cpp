// The program's own start on the demo firm and the first steps a user
// takes: the main window's menus, a list window from the window menu, an
// editor by double-click and from the list's action menu, the quit.

#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>

using namespace orv;
using namespace orv::test;

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(AppTest, DemoFirmStartsWithItsMainWindowAndMenus)
{
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_GE(ClPerson::adr4c()->data().count(), 6); // the demo contacts
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Personen")));
    for (const auto &[menu, item] : {std::pair{"Datei", "Sichern"},
                                     {"Datei", "Seite einrichten …"},
                                     {"Formular", "Neue Rechnung"},
                                     {"Fenster", "openPersonen"},
                                     {"Fenster", "openArtikel"},
                                     {"Hilfe", "Dokumentation"}})
        EXPECT_NE(menuItem(QString::fromUtf8(menu), QString::fromUtf8(item)), nullptr) << menu << " / " << item;
}

TEST_F(AppTest, ContactListFromTheWindowMenuAndTheEditorByDoubleClick)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr) << "the window menu opened no contact list";
    ASSERT_GT(list->disp().count(), 1);

    doubleClickRow(list->listView(), 1);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "a double-click opened no editor";
    EXPECT_EQ(editor->kundenNr->text(), dicString(list->disp().at(1).toDict(), QStringLiteral("Nr")));
    editor->cancel();
    settle();

    // The contact of the first row from the list's action menu. The number is
    // taken before the click: the cancelled editor's re-sort may reorder
    // the rows while the next editor opens.
    const QString first = dicString(list->disp().at(0).toDict(), QStringLiteral("Nr"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("editEntry"));
    editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "the action menu's Bearbeiten opened no editor";
    EXPECT_EQ(editor->kundenNr->text(), first);
    editor->cancel();
}

TEST_F(AppTest, QuitFromTheMenuSavesTheChange)
{
    Dict first = ClPerson::adr4c()->data().at(0).toDict();
    setDicStr(first, QStringLiteral("Bemerk1"), QStringLiteral("vor dem Beenden"));
    ClPerson::adr4c()->setListChanged(true);
    const QByteArray before = fileBytes(dataFolder() + QStringLiteral("Personen"));
    EXPECT_TRUE(quitFromMenu());
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());
    EXPECT_NE(fileBytes(dataFolder() + QStringLiteral("Personen")), before);
}

// A data file damaged between two runs: the next start names it and offers
// its older copy with the copy's date; taken, the program runs on the copy,
// the article list shows its articles, and the damaged file lies aside.
TEST_F(AppTest, ADamagedDataFileIsOfferedItsOlderCopyAtTheNextStart)
{
    const qsizetype articles = ClArtikel::adr4c()->data().count();
    ClArtikel::adr4c()->setListChanged(true); // the quit's save keeps the file before as "Artikel.old"
    ASSERT_TRUE(quitFromMenu());
    const QString path = dataFolder() + QStringLiteral("Artikel");
    QByteArray bytes = fileBytes(path);
    ASSERT_GT(bytes.size(), 100);
    bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x10);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const QString when =
        QFileInfo(path + QStringLiteral(".old")).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("/Artikel\""), QStringLiteral("OK"));
        boxes.expect(QStringLiteral("ältere Kopie \"Artikel.old\" vom %1").arg(when), QStringLiteral("Wiederherstellen"));
        startAgain();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(fileBytes(path + QStringLiteral(".beschädigt")), bytes);
    EXPECT_EQ(fileBytes(path), fileBytes(path + QStringLiteral(".old")));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ClArtikel::adr4c()->data().count(), articles);
    EXPECT_GT(list->numberOfRows(), 0);
}
