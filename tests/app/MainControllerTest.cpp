// The main window's menus and what they reach across the program: the
// protocol's record counts, the keys of the menu bar from every window,
// the function menu, the group preset of the contact list, Qt's dialogs in
// German starting in the data folder, the save question of a new text.

#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/log/RecordStats.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "output/ui/ClFormularListbox.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, TheProtocolCountsTheRecordsOfTheOpenFirm)
{
    const QString stats = recordStatsText();
    EXPECT_TRUE(stats.startsWith(fmt("Pers=%ld ", ClPerson::adr4c()->data().count()))) << qPrintable(stats);
    EXPECT_TRUE(stats.contains(fmt("Fakt=%ld ", controller()->Faktur->count()))) << qPrintable(stats);
    EXPECT_FALSE(stats.startsWith(QStringLiteral("Pers=0 ")));
}

// The menu bar of a Linux desktop: no menu named after the program, "Datei"
// first, "Hilfe" last with the about item and the update check, and no
// product name that the platform would append to titles that already carry it.
TEST_F(AppTest, TheMenuBarFollowsTheDesktopsOrder)
{
    QStringList titles;
    for (QAction *a : mainWindow()->menuBar()->actions())
        if (a->menu() && a->isVisible())
            titles << (a->objectName() == QLatin1String("netzwerkMenu") ? QStringLiteral("Netzwerk") : a->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Datei"), QStringLiteral("Bearbeiten"), QStringLiteral("Mandant"),
                                   QStringLiteral("Funktionen"), QStringLiteral("Formular"), QStringLiteral("Fenster"),
                                   QStringLiteral("Netzwerk"), QStringLiteral("Hilfe")}));
    EXPECT_NE(menuItem(QStringLiteral("Datei"), QStringLiteral("%1 beenden").arg(g.displayName)), nullptr);
    EXPECT_NE(menuItem(QStringLiteral("Hilfe"), QStringLiteral("Über %1").arg(g.displayName)), nullptr);
    EXPECT_NE(menuItem(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate")), nullptr);
    EXPECT_NE(menuItem(QStringLiteral("Funktionen"), QStringLiteral("Bilder optimieren")), nullptr);
    EXPECT_NE(menuItem(QStringLiteral("Netzwerk"), QStringLiteral("openNetworkLists")), nullptr);
    for (const char *item : {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen", "Suchen"})
        EXPECT_NE(menuItem(QStringLiteral("Bearbeiten"), QString::fromUtf8(item)), nullptr) << item;
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Orvidan X – Demo"));
}

TEST_F(AppTest, TheMenuKeysWorkFromEveryWindow)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    // Windows opened just before may still take the activation when their
    // deferred show arrives: ask again until the contact list keeps it.
    QDeadlineTimer deadline(30000);
    while (QApplication::activeWindow() != contacts && !deadline.hasExpired()) {
        QApplication::setActiveWindow(contacts);
        QTest::qWait(50);
    }
    ASSERT_EQ(QApplication::activeWindow(), contacts);
    ASSERT_EQ(visibleWindow<ClArtikelWindow>(), nullptr);
    QTest::keyClick(contacts->listView(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_NE(visibleWindow<ClArtikelWindow>(), nullptr) << "Ctrl+2 in the contact list opened no article list";
}

TEST_F(AppTest, TheOrderImportRunsFromTheFunctionMenu)
{
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Fragen Sie nach einer Anpassung"), QStringLiteral("OK"));
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("importAuftrag"));
    }
    for (const char *item : {"importStrato", "importQuandeltAmazon"}) {
        QString title;
        ModalDriver panel([&title](QWidget *modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog *>(modal)->reject();
        });
        chooseMenu(QStringLiteral("Funktionen"), QString::fromLatin1(item));
        settle();
        EXPECT_TRUE(panel.acted()) << item;
        EXPECT_TRUE(title.contains(QStringLiteral("importieren"))) << qPrintable(title);
    }
}

TEST_F(AppTest, TheGroupPresetKeepsWhatTheSearchHolds)
{
    const IndexSet preset = IndexSet::make();
    preset.add(0);
    setPrefObject(QStringLiteral("PersGroupPreset"), Value(preset));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    QTest::keyClicks(contacts->searchField, QStringLiteral("Hoffmann"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    EXPECT_EQ(contacts->searchField->text(), QStringLiteral("Hoffmann"));
    EXPECT_EQ(contacts->aktFilter, ClPersonList::Conditions);
}

TEST_F(AppTest, TheDataMailCarriesThePrintFormats)
{
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Diese Dateien werden"), QStringLiteral("Abbrechen"));
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("sendEmailWithFiles"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).rawText.contains(QStringLiteral("Formate (")))
        << qPrintable(boxes.shown().at(0).rawText);
}

TEST_F(AppTest, QtsOwnDialogsSpeakGermanAndStartInTheDataFolder)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QString startFolder, filter;
    ModalDriver panel([&startFolder, &filter](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        startFolder = dialog->directory().absolutePath();
        filter = dialog->nameFilters().join(u' ');
        dialog->reject();
    });
    QDir::setCurrent(QDir::tempPath());
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Text öffnen …"));
    EXPECT_EQ(startFolder + u'/', dataFolder());
    // The older enciphered texts are not hidden by the filter.
    EXPECT_TRUE(filter.contains(QStringLiteral("*.dypt")) && filter.contains(QStringLiteral("*.rtf"))) << qPrintable(filter);
}

TEST_F(AppTest, AQuitAsksBeforeAChangedNewTextGoes)
{
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Neuer Text"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->textView, QStringLiteral("Rueckruf bei Frau Hoffmann"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Änderungen im Text"), QStringLiteral("Abbrechen"));
        EXPECT_FALSE(quitFromMenu());
        EXPECT_TRUE(editor->isVisible());
    }
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Änderungen im Text"), QStringLiteral("Nicht sichern"));
    EXPECT_TRUE(quitFromMenu());
}

// "Sichern" says in the main window's status line that it saved.
TEST_F(AppTest, SavingSaysSo)
{
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Sichern"));
    EXPECT_TRUE(mainWindow()->statusBar()->currentMessage().startsWith(QStringLiteral("Gesichert um ")))
        << qPrintable(mainWindow()->statusBar()->currentMessage());
}

TEST_F(AppTest, TheDemoFirmHasAnOwner)
{
    EXPECT_EQ(prefObject(QStringLiteral("OwnerFirma"), Value()).toString(),
              QStringLiteral("Bürobedarf Schreiber GmbH"));
    EXPECT_EQ(prefObject(QStringLiteral("OwnerTel"), Value()).toString(), QStringLiteral("0421 987650"));
}

// The print-format list, open beside the main window, cannot be closed by
// a firm switch chosen meanwhile: the old firm stays, main window included.
TEST_F(AppTest, AFirmSwitchThatCannotCloseTheFormatListKeepsTheFirm)
{
    const QString folder = g.dataFolder;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFormateBox"));
    auto *list = visibleWindow<ClFormularListbox>();
    ASSERT_NE(list, nullptr);
    chooseMenu(QStringLiteral("Mandant"), QStringLiteral("Demo"));
    settle();
    EXPECT_TRUE(mainWindow() && mainWindow()->isVisible()) << "the main window went";
    EXPECT_TRUE(g.running);
    EXPECT_EQ(g.dataFolder, folder);
    EXPECT_TRUE(holdsDataLock());
}

// A text file named on the command line opens in the text editor; options
// and names of no file are passed over.
TEST_F(AppTest, ATextFileOnTheCommandLineOpensInTheEditor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi R\\'fcckruf bei Frau Hoffmann}");
    f.close();
    program().openCommandLineFiles({QStringLiteral("--verbose"), dir.filePath(QStringLiteral("fehlt.rtf")), path});
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr) << "no editor";
    EXPECT_EQ(editor->textView->toPlainText(), QStringLiteral("Rückruf bei Frau Hoffmann"));
    EXPECT_EQ(editor->titleName(), QStringLiteral("Notiz.rtf"));
    editor->close();
}

// The Debug switch adds the Link to what a word may match; the contact
// list's search stays the cached one, and what it finds by the contact's
// texts stays the same.
TEST_F(AppTest, DebugKeepsTheContactSearchAndAddsTheLink)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    const auto rows = [contacts] {
        QStringList names;
        for (qsizetype r = 0; r < contacts->numberOfRows(); ++r)
            names << dicString(contacts->rowRecord(r), QStringLiteral("Name"));
        return names;
    };
    const auto search = [&](const QString &text) {
        contacts->searchField->clear();
        QTest::keyClicks(contacts->searchField, text);
        settle();
        return rows();
    };
    const QStringList plain = search(QStringLiteral("Hoffmann"));
    ASSERT_FALSE(plain.isEmpty());
    const Dict first = contacts->rowRecord(0);
    const QString link = QString::number(dicLong(first, QStringLiteral("Link")), 16).toUpper();

    g.debug = true;
    const auto off = qScopeGuard([] { g.debug = false; });
    EXPECT_EQ(search(QStringLiteral("Hoffmann")), plain);
    EXPECT_TRUE(search(link).contains(dicString(first, QStringLiteral("Name"))));
    g.debug = false;
    EXPECT_EQ(search(QStringLiteral("Hoffmann")), plain);
}
