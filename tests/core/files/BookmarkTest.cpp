/*
 * Tests remembering a folder in the preferences so that it is found again after being moved or
 * renamed. setBookmark stores the data made by bookmarkData under a preference key, and
 * bookmarkPath resolves it or falls back to the default path it is given. The fixture gives each
 * test new preferences and a temporary folder tree. The master flag and the progress callbacks are
 * global, so the tests reset them after use.
 */
#include "core/Globals.h"
#include "core/files/Bookmarks.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class Bookmarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        // Folder paths are compared as text and carry a trailing slash, so the base has one as
        // well.
        base = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Firmen/Firma 1")));
    }
    QTemporaryDir dir;
    QString base;
};

} // namespace

TEST_F(Bookmarks, RoundTrip)
{
    const QString folder = base + QStringLiteral("Firmen/Firma 1/");
    setBookmark(QStringLiteral("DataBookmark"), folder);
    ASSERT_TRUE(prefHas(QStringLiteral("DataBookmark")));
    QStringList shown;
    // Both callbacks write to one list, which also proves their order: the text when resolving
    // begins, the "-" when it is over.
    setBookmarkProgress([&](const QString &t) { shown.append(t); }, [&] { shown.append(QStringLiteral("-")); });
    EXPECT_EQ(bookmarkPath(QStringLiteral("DataBookmark"), QStringLiteral("/anders/"), QStringLiteral("Daten")),
              folder);
    // The callbacks refer to the local list and must not outlive it.
    setBookmarkProgress(nullptr, nullptr);
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("Verbindung zum Daten-Ordner wird hergestellt"), QStringLiteral("-")}));

    const QByteArray data = *bookmarkData(folder);
    EXPECT_TRUE(data.startsWith("OrvBM\x01"));
    EXPECT_EQ(resolveBookmark(data), folder);
}

TEST_F(Bookmarks, MovedFolderIsFoundAgain)
{
    const QString folder = base + QStringLiteral("Firmen/Firma 1/");
    setBookmark(QStringLiteral("DataBookmark"), folder);
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Archiv")));
    // Both the name and the parent change, so nothing at the stored path helps. The folder has to
    // be recognised as the same one by something other than its path.
    ASSERT_TRUE(QDir().rename(folder, base + QStringLiteral("Archiv/Firma alt")));
    EXPECT_EQ(bookmarkPath(QStringLiteral("DataBookmark"), QStringLiteral("/anders/"), QStringLiteral("Daten")),
              base + QStringLiteral("Archiv/Firma alt/"));
}

TEST_F(Bookmarks, FolderInTheTrashOrGone)
{
    const QString folder = base + QStringLiteral("Firmen/Firma 1/");
    setBookmark(QStringLiteral("DataBookmark"), folder);
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    ASSERT_TRUE(QDir().mkpath(trash));
    const QString trashed = trash + QStringLiteral("/Firma 1");
    ASSERT_TRUE(QDir().rename(folder, trashed));
    // A folder in the trash gives an empty path and not the default, so a caller can tell it from
    // one that is gone altogether, which gives the default below.
    EXPECT_EQ(bookmarkPath(QStringLiteral("DataBookmark"), QStringLiteral("/anders/"), QStringLiteral("Daten")),
              QString());

    // Gone altogether: the default path.
    ASSERT_TRUE(QDir(trashed).removeRecursively());
    EXPECT_EQ(bookmarkPath(QStringLiteral("DataBookmark"), QStringLiteral("/anders/"), QStringLiteral("Daten")),
              QStringLiteral("/anders/"));
}

TEST_F(Bookmarks, WithoutABookmarkTheDefaultIsStored)
{
    const QString folder = base + QStringLiteral("Firmen/");
    // With neither a bookmark nor a default there is nothing to store, and the key stays unset.
    EXPECT_EQ(bookmarkPath(QStringLiteral("Spezial"), QString(), QStringLiteral("Spezial")), QString());
    EXPECT_FALSE(prefHas(QStringLiteral("Spezial")));
    EXPECT_EQ(bookmarkPath(QStringLiteral("Spezial"), folder, QStringLiteral("Spezial")), folder);
    EXPECT_TRUE(prefHas(QStringLiteral("Spezial")));

    // Master mode ignores the stored bookmark and stores the default anew.
    g.master = true;
    const QString other = base + QStringLiteral("Firmen/Firma 1/");
    EXPECT_EQ(bookmarkPath(QStringLiteral("Spezial"), other, QStringLiteral("Spezial")), other);
    g.master = false;
    // The default passed here is folder, but the result is other. That shows the call in master
    // mode has overwritten the earlier bookmark and not merely skipped it.
    EXPECT_EQ(bookmarkPath(QStringLiteral("Spezial"), folder, QStringLiteral("Spezial")), other);
}

TEST_F(Bookmarks, BrokenDataAndMissingFolders)
{
    EXPECT_FALSE(resolveBookmark(QByteArray()));
    EXPECT_FALSE(resolveBookmark(QByteArray("OrvBM\x02").append(QByteArray(40, 0))));
    QByteArray data = *bookmarkData(base + QStringLiteral("Firmen"));
    // The length must fit exactly: one byte too few or one too many is refused.
    EXPECT_FALSE(resolveBookmark(data.left(data.size() - 1)));
    EXPECT_FALSE(resolveBookmark(data + "x"));

    test::TestPrompter prompter;
    // A missing folder is reported to the user and no bookmark is stored. The check for no pending
    // steps proves that the message really appeared.
    prompter.expect(QStringLiteral("fehlt"), QStringLiteral("OK"));
    setBookmark(QStringLiteral("X"), base + QStringLiteral("fehlt/"));
    EXPECT_FALSE(prefHas(QStringLiteral("X")));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
