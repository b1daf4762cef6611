/*
 * Tests the services that the application object offers to its menus: read-me and documentation,
 * lookup of the top dialog, the about box, and the shared header menu. The fixture redirects
 * everything that would leave the program. Resources come from a temporary folder, opened files
 * and addresses are noted by a workspace double, and the "Editor" interface file yields an editor
 * that only records names. Since theApp outlives each test, pointers to local objects are taken
 * back at the end.
 */
#include "core/Globals.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/ui/ClInfoWindow.h"
#include "core/ui/ClTimebarWindow.h"
#include "platform/Workspace.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Notes what would be handed to the desktop and reports success, so that no browser or mail
// program starts during the test.
struct RecordingWorkspace : platform::Workspace {
    QStringList opened;
    bool openUrl(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    bool openFile(const QString &path) override
    {
        opened.append(path);
        return true;
    }
    bool launch(const QString &, const QStringList &) override { return false; }
};

// Writes the names of opened files into the fixture's list, which it holds by reference. The
// editor must therefore be gone before the fixture is.
struct RecordingEditor : ClEditor {
    QStringList &files;
    explicit RecordingEditor(QStringList &f) : files(f) {}
    void openEditorText(const QString &path, bool) override { files.append(QFileInfo(path).fileName()); }
    ClEditor *openEditorWithString(const AttrString &, qint64, QObject *, int) override { return this; }
};

// Creates missing parent folders first, as the documentation lies in a subfolder. It returns void
// because ASSERT_TRUE needs that.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct AppServices : ::testing::Test {
    QTemporaryDir resources;
    RecordingWorkspace workspace;
    QStringList editorFiles;
    void SetUp() override
    {
        initGlobals();
        theApp->setResourceFolder(resources.path());
        platform::setWorkspace(&workspace);
        theApp->registerNib(QStringLiteral("Editor"), [this](QObject *) {
            auto *editor = new RecordingEditor(editorFiles);
            // Closing the editor also deletes it, which TearDown relies on.
            editor->setAttribute(Qt::WA_DeleteOnClose);
            theApp->Editor = editor;
            return QObjectList{editor};
        });
    }
    void TearDown() override
    {
        // The workspace is a member of the fixture, so the global pointer is reset before the
        // object goes.
        platform::setWorkspace(nullptr);
        QApplication::closeAllWindows();
        // Closing only posts the deletion. Sending the deferred deletes here removes the editors
        // while the list they refer to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        theApp->Editor = nullptr;
    }
};

} // namespace

TEST_F(AppServices, ReadMeOncePerRunUnlessAsked)
{
    writeFile(resources.filePath(QStringLiteral("Unbedingt lesen!.rtf")), "{\\rtf1 Hallo}");
    theApp->changes();
    theApp->changes();
    // Both calls to changes show the file, as the user asked for it; the unforced call adds no
    // third entry.
    theApp->readMe(false); // after an update: already shown in this run
    EXPECT_EQ(editorFiles,
              (QStringList{QStringLiteral("Unbedingt lesen!.rtf"), QStringLiteral("Unbedingt lesen!.rtf")}));
}

TEST_F(AppServices, MissingReadMeAndDocumentation)
{
    writeFile(resources.filePath(QStringLiteral("ReadMe.rtf")), QByteArray()); // empty counts as missing
    test::TestPrompter p;
    p.expect(QStringLiteral("ReadMe.rtf"), QStringLiteral("OK"));
    p.expect(QStringLiteral("Dokumentation"), QStringLiteral("OK"));
    // The two expected boxes belong to the calls after this one; the unforced call must not use up
    // the first.
    theApp->readMe(false); // unforced: nothing at all
    theApp->changes();
    theApp->documentation();
    EXPECT_EQ(p.shown().at(0).text, QStringLiteral("\nDie Datei „ReadMe.rtf“ wurde nicht gefunden."));
    EXPECT_TRUE(editorFiles.isEmpty());

    // Once the page exists, it goes to the workspace instead of raising a box.
    writeFile(resources.filePath(QStringLiteral("Documentation/Documentation.html")), "<html/>");
    theApp->documentation();
    EXPECT_EQ(workspace.opened, QStringList{resources.filePath(QStringLiteral("Documentation/Documentation.html"))});
}

TEST_F(AppServices, TopDialogIsAVisibleWindowOfThatClass)
{
    ClTimebarWindow bar;
    EXPECT_EQ(theApp->getTopDialog<ClTimebarWindow>(), nullptr); // only a hidden one
    bar.show();
    EXPECT_EQ(theApp->getTopDialog<ClTimebarWindow>(), &bar);
    EXPECT_EQ(theApp->getTopDialog<ClInfoWindow>(), nullptr);
}

TEST_F(AppServices, AboutBoxAndMenuTitles)
{
    ClInfoWindow info;
    // The application's own info window makes way for the local one, so its labels and button can
    // be read directly.
    delete theApp->InfoWin;
    theApp->InfoWin = &info;
    theApp->about();
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Orvidan X / Info"));
    EXPECT_EQ(info.dateLine->text(), g.versionLine);
    info.emailButton->click();
    EXPECT_EQ(workspace.opened.value(0), QStringLiteral("mailto:") + info.emailButton->text());
    // info is a local object, so theApp must let go of it before the test returns.
    theApp->InfoWin = nullptr;

    QAction about, quit;
    theApp->aboutMenuItem = &about;
    theApp->quitMenuItem = &quit;
    theApp->fillAppMenu();
    EXPECT_EQ(about.text(), QStringLiteral("Über Orvidan X"));
    EXPECT_EQ(quit.text(), QStringLiteral("Orvidan X beenden"));
    theApp->aboutMenuItem = theApp->quitMenuItem = nullptr;
}

TEST_F(AppServices, HeaderMenuIsAimedAtOneListAtATime)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Spalten …"));
    menu.addAction(QStringLiteral("Spaltenfarben löschen"));
    theApp->headerContextMenu = &menu;
    QStringList calls;
    QObject first, second;
    // The menu is shared by all lists. Each call replaces the actions of the one before, so after
    // aiming at the second list nothing may reach the first.
    theApp->headerContextMenuFor(
        &first, [&] { calls << QStringLiteral("first manage"); }, [&] { calls << QStringLiteral("first clear"); });
    EXPECT_EQ(theApp->headerContextMenuFor(
                  &second, [&] { calls << QStringLiteral("second manage"); },
                  [&] { calls << QStringLiteral("second clear"); }),
              &menu);
    menu.actions().at(0)->trigger();
    menu.actions().at(1)->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("second manage"), QStringLiteral("second clear")}));
    theApp->headerContextMenu = nullptr;
}
