// The manual that comes with the program stays true: "Hilfe" →
// "Dokumentation" (and F1) and "Änderungen" open its pages, every link of
// every page leads to a page and a place that exist, and every window a
// page names opens from the menu the page names, and every section of the
// first-week page has its walk in FirstWeekTest.cpp.

#include "bookkeeping/ui/ClProfitList.h"
#include "core/ui/ClApp.h"
#include "platform/Workspace.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Records the files the program hands to the desktop instead of opening them.
class FileRecorder final : public platform::Workspace {
public:
    FileRecorder() { platform::setWorkspace(this); }
    ~FileRecorder() override { platform::setWorkspace(nullptr); }
    FileRecorder(const FileRecorder &) = delete;
    FileRecorder &operator=(const FileRecorder &) = delete;
    bool openUrl(const QUrl &) override { return true; }
    bool openFile(const QString &path) override
    {
        files << path;
        return browser;
    }
    bool launch(const QString &, const QStringList &) override { return true; }
    QStringList files;
    bool browser = true; // false: the desktop has nothing to show a page with
};

class ManualTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        theApp->setResourceFolder(QString::fromUtf8(ORV_SHARE_DIR));
    }
    void TearDown() override
    {
        theApp->setResourceFolder(QString());
        AppTest::TearDown();
    }
    static QDir manual() { return QDir(QString::fromUtf8(ORV_SHARE_DIR) + QStringLiteral("/Dokumentation")); }
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList pages() { return manual().entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name); }
    static QList<QWidget *> openWindows()
    {
        QList<QWidget *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !qobject_cast<QMenu *>(w))
                open << w;
        return open;
    }
};

} // namespace

TEST_F(ManualTest, HelpMenuAndF1OpenTheManualAndTheChangeNotes)
{
    FileRecorder desktop;
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("Dokumentation"));
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("Änderungen"));
    ASSERT_EQ(desktop.files.size(), 2);
    EXPECT_EQ(QFileInfo(desktop.files.at(0)).canonicalFilePath(),
              QFileInfo(manual().filePath(QStringLiteral("Dokumentation.html"))).canonicalFilePath());
    EXPECT_EQ(QFileInfo(desktop.files.at(1)).fileName(), QStringLiteral("Aenderungen.html"));

    // The window shown last may take the focus back while it settles.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QApplication::setActiveWindow(mainWindow());
        return mainWindow()->isActiveWindow();
    }));
    QTest::keyClick(mainWindow(), Qt::Key_F1);
    ASSERT_EQ(desktop.files.size(), 3) << "F1 opened no manual";
    EXPECT_TRUE(desktop.files.at(2).endsWith(QStringLiteral("/Dokumentation.html")));
}

// Without a browser F1 says so and names the manual's file.
TEST_F(ManualTest, F1WithoutABrowserNamesTheManualsFile)
{
    FileRecorder desktop;
    desktop.browser = false;
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Browser"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("Dokumentation"));
    ASSERT_EQ(desktop.files.size(), 1);
    ASSERT_EQ(boxes.shown().size(), 1) << "the failed opening went unsaid";
    EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral("Browser")));
    EXPECT_TRUE(boxes.shown().first().rawText.contains(QDir::toNativeSeparators(desktop.files.first())));
}

// Every link of every page: the page exists, and so does the place on it.
// Every page can be reached from the first one.
TEST_F(ManualTest, EveryLinkOfTheManualLeadsSomewhere)
{
    ASSERT_GE(pages().size(), 10) << "no manual in " << qPrintable(manual().path());
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    QSet<QString> reached{QStringLiteral("Dokumentation.html")};
    int links = 0;
    for (const QString &page : pages()) {
        const QString html = read(manual().filePath(page));
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"de\">"))) << qPrintable(page);
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            ++links;
            if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:")))
                continue;
            const QString file = target.section(u'#', 0, 0).isEmpty() ? page : target.section(u'#', 0, 0);
            const QString anchor = target.section(u'#', 1);
            ASSERT_TRUE(manual().exists(file)) << qPrintable(page) << " links to the missing " << qPrintable(target);
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(read(manual().filePath(file)).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                    << qPrintable(page) << " links to the missing place " << qPrintable(target);
            }
            if (page == QLatin1String("Dokumentation.html"))
                reached.insert(file);
        }
    }
    EXPECT_GT(links, 100);
    for (const QString &page : pages())
        EXPECT_TRUE(reached.contains(page)) << qPrintable(page) << " is not linked from the first page";
}

// Every window the manual names opens from the menu item it names.
TEST_F(ManualTest, EveryWindowTheManualNamesOpensFromItsMenu)
{
    const QRegularExpression named(QStringLiteral("data-menu=\"([^\"]+)\" data-item=\"([^\"]+)\""));
    int windows = 0;
    for (const QString &page : pages()) {
        const QString html = read(manual().filePath(page));
        for (auto it = named.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (QWidget *w : openWindows())
                if (w != mainWindow())
                    w->close();
            settle();
            const QList<QWidget *> before = openWindows();
            chooseMenu(m.captured(1), m.captured(2));
            settle();
            bool opened = false;
            for (QWidget *w : openWindows())
                opened = opened || !before.contains(w);
            EXPECT_TRUE(opened) << qPrintable(page) << ": " << qPrintable(m.captured(1)) << " → "
                                << qPrintable(m.captured(2)) << " opened no window";
            ++windows;
        }
    }
    EXPECT_GE(windows, 10);
}

// The statements the page of the account groups names are those the
// window prints from its menu, no more and no fewer.
TEST_F(ManualTest, TheAccountGroupsPageNamesTheStatementsTheWindowPrints)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *window = visibleWindow<ClProfitList>();
    ASSERT_NE(window, nullptr);
    QStringList printed;
    for (const QAction *a : window->contextMenu->actions())
        if (a->text().endsWith(QStringLiteral(" drucken …")))
            printed << a->text().chopped(10).toLower();
    const QString html = read(manual().filePath(QStringLiteral("Kontengruppen.html")));
    const QRegularExpressionMatch listed =
        QRegularExpression(QStringLiteral("<span class=\"auswertungen\">([^<]+)</span>")).match(html);
    ASSERT_TRUE(listed.hasMatch()) << "the page names no statements";
    QStringList named = listed.captured(1)
                            .simplified()
                            .replace(QStringLiteral(" und "), QStringLiteral(", "))
                            .toLower()
                            .split(QStringLiteral(", "));
    printed.sort();
    named.sort();
    EXPECT_EQ(named.join(u'|').toStdString(), printed.join(u'|').toStdString());
}

// Every section of the first-week page has its app test that does what the
// section says (FirstWeekTest.cpp, a test named after the section's place on
// the page: "eigene-daten" is EigeneDaten), so the page cannot drift from
// the program unnoticed.
TEST_F(ManualTest, EverySectionOfTheFirstWeekIsWalkedByItsTest)
{
    QStringList walked;
    const ::testing::UnitTest &all = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *all.GetTestSuite(s);
        if (QString::fromLatin1(suite.name()).startsWith(QLatin1String("FirstWeekPage")))
            for (int t = 0; t < suite.total_test_count(); ++t)
                walked << QString::fromLatin1(suite.GetTestInfo(t)->name()).toLower();
    }
    const QString html = read(manual().filePath(QStringLiteral("ErsteWoche.html")));
    const QRegularExpression section(QStringLiteral("<h2 id=\"([^\"]+)\">"));
    int sections = 0;
    for (auto it = section.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QString name = QString(id).remove(u'-').toLower();
        bool found = false;
        for (const QString &test : std::as_const(walked))
            found = found || test.startsWith(name);
        EXPECT_TRUE(found) << "the section \"" << qPrintable(id) << "\" of the first-week page has no test";
        ++sections;
    }
    EXPECT_GE(sections, 10);
}
