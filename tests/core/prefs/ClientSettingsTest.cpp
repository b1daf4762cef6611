/*
 * Checks how the list of firms and the last chosen one are saved to the user defaults file and how
 * loading picks the data folder from it. The tests fill g, save, usually clear g again and then
 * load, so the results have to come from the file. Loading leaves out folders that cannot be used,
 * chooses a firm by index or by stored link and creates a standard firm where none fits. Links
 * identify firms independently of their position in the list. A last test checks the folder
 * bookmarks by themselves.
 */
#include "core/prefs/ClientSettings.h"
#include "core/Globals.h"
#include "core/prefs/FolderBookmark.h"
#include "core/prefs/UserDefaults.h"
#include "core/record/Accessors.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class ClientSettings : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        // Without the file the next load is a first start; a leftover from another test would
        // supply its own firms.
        QFile::remove(userDefaultsPath());
        g.progVersion = kProgVersion;
        g.dataVersion = kDataVersion;
        g.progName = QStringLiteral("Orvidan");
    }
    void TearDown() override { QFile::remove(userDefaultsPath()); }

    QString folder(const QString &name)
    {
        // The slash at the end matters, as the result is compared with g.dataFolder as a plain
        // string.
        const QString p = dir.path() + u'/' + name + u'/';
        QDir().mkpath(p);
        return p;
    }
    static QString standard()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Orvidan/");
    }

    // Stores a firm list of the given folders (name = folder name, Link 10 + i).
    void storeFirms(const QStringList &paths, qint64 lastLink)
    {
        g.mandantList = Array::make();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            Dict f = Dict::make();
            setDicStr(f, QStringLiteral("Path"), paths[i]);
            setDicStr(f, QStringLiteral("Name"), QDir(paths[i]).dirName());
            setDicLong(f, QStringLiteral("Link"), 10 + i);
            g.mandantList.append(Value(f));
        }
        g.userDefDic = Dict::make();
        // The link of the last firm is part of what is saved, so it has to be set before the save.
        g.mandantLink = lastLink;
        // A failed ASSERT in a helper leaves just the helper; the calling test goes on.
        ASSERT_EQ(saveClientSettings(), 0);
        // Emptying both globals makes the following load depend on the file alone.
        g.mandantList = Array();
        g.userDefDic = Dict();
    }

    static QStringList names()
    {
        QStringList out;
        for (const Value &v : g.mandantList.items())
            out << dicString(v.toDict(), QStringLiteral("Name"));
        return out;
    }
};

} // namespace

TEST_F(ClientSettings, FirstStartMakesTheStandardFirm)
{
    // -1 means that no index is given and the stored link decides.
    loadClientSettings(-1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Standard")});
    EXPECT_EQ(g.dataFolder, standard());
    EXPECT_TRUE(QDir(g.dataFolder).exists());
    EXPECT_EQ(g.prefsPath, standard() + QStringLiteral("Preferences"));
    // No program version is stored yet, which counts as the start of a new version.
    EXPECT_TRUE(g.newVersionStart);
    EXPECT_EQ(g.mandantLink, 1);
}

TEST_F(ClientSettings, ChoiceOfTheFirm)
{
    const QString a = folder(QStringLiteral("A")), b = folder(QStringLiteral("B")), c = folder(QStringLiteral("C"));
    struct Case {
        const char *name;
        qint64 lastLink;
        qint64 index;
        bool option;
        QString expectedFolder;
        qsizetype firms;
    };
    // The three folders get the links 10, 11 and 12, so 11 leads to B. A given index goes before
    // the link, and one past the end takes the last firm. Link 99 belongs to no firm and leads to
    // an added standard firm, as does the option key even though link 11 would fit.
    const Case cases[] = {
        {"last firm", 11, -1, false, b, 3},
        {"no last firm", 0, -1, false, a, 3},
        {"index", 11, 0, false, a, 3},
        {"index beyond the end", 10, 5, false, c, 3},
        {"last firm gone", 99, -1, false, standard(), 4},
        {"option key", 11, -1, true, standard(), 4},
    };
    for (const Case &t : cases) {
        storeFirms({a, b, c}, t.lastLink);
        g.optionKey = t.option;
        loadClientSettings(t.index);
        // The key state is global and would otherwise carry over into later loads.
        g.optionKey = false;
        EXPECT_EQ(g.dataFolder, t.expectedFolder) << t.name;
        EXPECT_EQ(g.mandantList.count(), t.firms) << t.name;
        if (t.firms == 4) {
            EXPECT_EQ(names().last(), QStringLiteral("Standard")) << t.name;
            // The new firm gets 13, one above the highest link in use, so it cannot be mistaken
            // for a stored one.
            EXPECT_EQ(g.mandantLink, 13) << t.name;
        }
    }
}

TEST_F(ClientSettings, FoldersThatAreGoneOrInTheTrash)
{
    const QString a = folder(QStringLiteral("A")), gone = folder(QStringLiteral("Weg"));
    const QString trash = folder(QStringLiteral(".Trash/T"));
    storeFirms({a, gone, trash}, 10);
    // The folder has to exist until the list is saved, then vanish before the load.
    QDir(gone).removeRecursively();
    test::TestPrompter p;
    // One box is expected, for the missing folder. The firm in the trash has an existing folder
    // and is dropped without a message.
    p.expect(QStringLiteral("Daten-Ordner für Mandant \"Weg\" konnte nicht gefunden werden"), QStringLiteral("OK"));
    loadClientSettings(-1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(g.dataFolder, a);
}

TEST_F(ClientSettings, AFirmWithoutFolderIsLeftOutOfAllThreeArrays)
{
    const QString a = folder(QStringLiteral("A")), c = folder(QStringLiteral("C"));
    g.mandantList = Array::make();
    // The gap is in the middle on purpose: if path, name and link were not skipped together, C
    // would end up with the name or link of its neighbour.
    for (const auto &[path, name, link] : {std::tuple{a, "A", 10}, {QString(), "Neu", 11}, {c, "C", 12}}) {
        Dict f = Dict::make();
        setDicStr(f, QStringLiteral("Path"), path);
        setDicStr(f, QStringLiteral("Name"), QString::fromUtf8(name));
        setDicLong(f, QStringLiteral("Link"), link);
        g.mandantList.append(Value(f));
    }
    g.mandantLink = 12;
    {
        test::TestPrompter p;
        // The box belongs to saving, where the firm is dropped; the load afterwards runs without a
        // prompter.
        p.expect(QStringLiteral("kein Daten-Ordner"), QStringLiteral("OK"));
        saveClientSettings();
    }
    loadClientSettings(-1);
    ASSERT_EQ(g.mandantList.count(), 2);
    const Dict second = g.mandantList.at(1).toDict();
    EXPECT_EQ(dicString(second, QStringLiteral("Path")), c);
    EXPECT_EQ(dicString(second, QStringLiteral("Name")), QStringLiteral("C"));
    // Link 12 still finds C, although C has moved from third to second place.
    EXPECT_EQ(dicLong(second, QStringLiteral("Link")), 12);
    EXPECT_EQ(g.dataFolder, c);
}

TEST_F(ClientSettings, NewerProgramClearsTheVersionCheckKeys)
{
    g.userDefDic = Dict::make();
    setDicLong(g.userDefDic, QStringLiteral("LastVersionCheck"), 5);
    setDicLong(g.userDefDic, QStringLiteral("Eigenes"), 7);
    g.mandantList = Array::make();
    saveClientSettings(); // LastProgVersion = progVersion
    // The stored version equals the running one, so this load must keep the key.
    loadClientSettings(-1);
    EXPECT_FALSE(g.newVersionStart);
    EXPECT_EQ(dicLong(g.userDefDic, QStringLiteral("LastVersionCheck")), 5);
    // Now the file comes from an older program: the version check key goes, while a key unknown to
    // that check stays.
    g.progVersion += 1;
    g.newVersionStart = false;
    loadClientSettings(-1);
    EXPECT_TRUE(g.newVersionStart);
    EXPECT_FALSE(dicHas(g.userDefDic, QStringLiteral("LastVersionCheck")));
    EXPECT_EQ(dicLong(g.userDefDic, QStringLiteral("Eigenes")), 7);
}

TEST(FolderBookmark, RoundTripAndRefusals)
{
    QTemporaryDir dir;
    QString why;
    const auto data = folderBookmarkData(dir.path(), &why);
    ASSERT_TRUE(data);
    EXPECT_EQ(resolveFolderBookmark(*data, &why), dir.path());
    // An empty or relative path gives no bookmark, and bytes that are no bookmark do not resolve.
    EXPECT_FALSE(folderBookmarkData(QString(), &why));
    EXPECT_FALSE(folderBookmarkData(QStringLiteral("relativ"), &why));
    EXPECT_FALSE(resolveFolderBookmark(QByteArray("Unsinn"), &why));
    EXPECT_TRUE(isInTrash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash/files/D/")));
}
