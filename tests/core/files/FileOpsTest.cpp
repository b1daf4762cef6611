/*
 * Tests the helpers for paths, folders, file removal, file information, text encodings and the
 * check that the data folder can be written. Most work on a temporary folder, while the name and
 * trash checks use paths as plain text. Failures come back as negative numbers, null strings or
 * empty optionals, and some are also shown to the user. For those a TestPrompter is given the
 * expected message and answer beforehand, and pendingSteps being 0 at the end proves that the
 * message came.
 */
#include "core/files/FileOps.h"
#include "core/Globals.h"
#include "core/files/TextFile.h"
#include "core/files/WriteTest.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(FileOps, OutsideNamesStayInTheirFolder)
{
    // A name is judged part by part between slashes. Empty parts, "." and ".." are refused, which
    // also rules out a leading, doubled or trailing slash. Dots inside a longer part are harmless,
    // so "..datei" and "a..b" pass.
    const struct {
        const char *name;
        const char *joined; // nullptr: refused
    } cases[] = {
        {"Rechnung 12.pdf", "/daten/Anhang/Rechnung 12.pdf"},
        {"Formate/Rechnung", "/daten/Anhang/Formate/Rechnung"},
        {"..datei", "/daten/Anhang/..datei"},
        {"a..b", "/daten/Anhang/a..b"},
        {"../Preferences", nullptr},
        {"Formate/../../x", nullptr},
        {"..", nullptr},
        {"/etc/passwd", nullptr},
        {"", nullptr},
        {"a//b", nullptr},
        {"./a", nullptr},
        {"a/", nullptr},
    };
    for (const auto &c : cases) {
        const auto joined = joinOutsideName(QStringLiteral("/daten/Anhang/"), QString::fromUtf8(c.name));
        if (c.joined)
            EXPECT_EQ(joined.value_or(QString()).toStdString(), c.joined) << c.name;
        else
            EXPECT_FALSE(joined.has_value()) << c.name;
    }
    // System calls end a path at the first zero character, so the file opened would not be the one
    // whose name was checked.
    EXPECT_FALSE(joinOutsideName(QStringLiteral("/daten/"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // A folder given without its trailing slash gets one before the name is added.
    EXPECT_EQ(*joinOutsideName(QStringLiteral("/daten"), QStringLiteral("x")), QStringLiteral("/daten/x"));
}

TEST(FileOps, TrashFoldersCountAsGone)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(nonTrashPath(QStringLiteral("/home/anna/Firma")).value_or(QString()),
              QStringLiteral("/home/anna/Firma/"));
    // An ordinary folder that happens to be called Trash does not count as the trash. What counts
    // is the one in the user's data folder or the special names at the top of a volume, as below.
    EXPECT_EQ(nonTrashPath(QStringLiteral("/home/anna/Trash/Firma/")).value_or(QString()),
              QStringLiteral("/home/anna/Trash/Firma/"));
    EXPECT_FALSE(nonTrashPath(dataHome + QStringLiteral("/Trash/files/Firma")));
    EXPECT_FALSE(nonTrashPath(QStringLiteral("/media/usb/.Trash-1000/files/Firma")));
    EXPECT_FALSE(nonTrashPath(QStringLiteral("/media/usb/.Trash/1000/files/Firma")));
    EXPECT_FALSE(nonTrashPath(QStringLiteral("/Volumes/Daten/.Trashes/501/Firma/")));
}

TEST(FileOps, FoldersAndLinks)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    // With true the folder is created together with its missing parents; with false just the path
    // is built, as the next call shows.
    const QString made = subFolder(base, QStringLiteral("Formate/Alt"), true);
    EXPECT_EQ(made, base + QStringLiteral("Formate/Alt/"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(subFolder(base, QStringLiteral("Neu"), false), base + QStringLiteral("Neu/"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("Neu")));

    ASSERT_TRUE(QFile::link(base + QStringLiteral("Formate"), base + QStringLiteral("Verweis")));
    // A link to a folder resolves to its target with a slash added. A path that is no link comes
    // back as it was, without one.
    EXPECT_EQ(resolvedPath(base + QStringLiteral("Verweis"), true), base + QStringLiteral("Formate/"));
    EXPECT_EQ(resolvedPath(base + QStringLiteral("Formate"), true), base + QStringLiteral("Formate"));
    EXPECT_EQ(joinPath(base, QStringLiteral("Verweis")), base + QStringLiteral("Formate"));
    EXPECT_EQ(subFolder(base, QStringLiteral("Verweis"), false), base + QStringLiteral("Formate/"));
    EXPECT_EQ(makeDir(base + QStringLiteral("a/b/c")), 0);

    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kann nicht angelegt werden"), QStringLiteral("OK"));
    // A regular file where a parent folder is needed makes the creation fail whatever rights the
    // user running the test has.
    QFile blocker(base + QStringLiteral("Datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path is returned even though the folder could not be created, so the result alone does
    // not tell the caller that it exists.
    EXPECT_EQ(subFolder(base + QStringLiteral("Datei/"), QStringLiteral("x"), true), base + QStringLiteral("Datei/x/"));
    EXPECT_EQ(makeDir(base + QStringLiteral("Datei/y")), -1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(FileOps, RemoveChecksTheKind)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Ordner"));
    const QString file = dir.filePath(QStringLiteral("Datei"));
    QDir().mkpath(folder + QStringLiteral("/innen"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    test::TestPrompter prompter;
    // The second argument of fileRemove says what is meant: 0 a file, 1 a folder. If the other
    // kind lies there, the user is told, the result is -1 and nothing is removed.
    prompter.expect(QStringLiteral("Achtung!|") + folder + QStringLiteral("|ist ein Ordner"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("ist eine Datei"), QStringLiteral("OK"));
    EXPECT_EQ(fileRemove(folder, 0), -1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(fileRemove(file, 1), -1);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The folder still holds "innen", so removing it includes its contents.
    EXPECT_EQ(fileRemove(folder, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(fileRemove(file, 0), 0);
    EXPECT_EQ(fileRemove(file, 0), -1); // nothing there
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(FileOps, SizesInfoAndNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Daten.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();
    EXPECT_EQ(fileSize(path, false), 10);
    FileInfo info;
    EXPECT_EQ(fileInfo(path, info), 0);
    EXPECT_EQ(info.size, 10);
    EXPECT_FALSE(info.isDirectory);
    EXPECT_GT(info.modificationTime, 0);
    // -3 stands for a missing file here and in fileSize below.
    EXPECT_EQ(fileInfo(dir.filePath(QStringLiteral("fehlt")), info), -3);
    EXPECT_EQ(fileDisplayName(path), QStringLiteral("Daten.txt"));
    EXPECT_EQ(fileDisplayName(dir.filePath(QStringLiteral("fehlt"))), QString());
    g.debug = true;
    // In debug mode the full path is shown in place of the bare name.
    EXPECT_EQ(fileDisplayName(path), path);

    EXPECT_EQ(fileSize(dir.filePath(QStringLiteral("fehlt")), false), -3);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kann nicht geöffnet werden"), QStringLiteral("OK"));
    // The second argument decides whether a failure is also shown: the call above with false
    // returned the same -3 without a scripted message.
    EXPECT_EQ(fileSize(QStringLiteral("/Volumes/fehlt/x"), true), -3);
    ASSERT_EQ(prompter.shown().size(), 1);
    // The message names the file without the leading "/Volumes/".
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("\"fehlt/x\"")));
}

TEST(TextFile, EncodingsOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Export.txt"));
    const QString text = QStringLiteral("Müller € 1");
    // The index picks the encoding: 0 is UTF-8 with a byte-order mark, 1 UTF-8 without, 2 Latin 1,
    // 3 Windows-1252 and 4 Mac Roman. Latin 1 has no euro sign, so it becomes "?", while
    // Windows-1252 has it at 0x80 and Mac Roman at 0xDB. The unknown index 9 leaves the file
    // without content but still returns 0.
    const struct {
        int index;
        QByteArray bytes;
    } cases[] = {
        {0, QByteArray("\xEF\xBB\xBFM\xC3\xBCller \xE2\x82\xAC 1")},
        {1, QByteArray("M\xC3\xBCller \xE2\x82\xAC 1")},
        {2, QByteArray("M\xFCller ? 1")},
        {3, QByteArray("M\xFCller \x80 1")},
        {4, QByteArray("M\x9Fller \xDB 1")},
        {9, QByteArray()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(writeText(text, path, c.index), 0);
        EXPECT_EQ(test::contents(path), c.bytes) << c.index;
    }
    // Reading: a byte-order mark or UTF-8 decides, else Windows-1252; Mac
    // Roman only when asked for. The encoding read is named.
    const struct {
        int index;
        std::optional<TextEncoding> asked;
        const char *used;
    } reads[] = {
        {0, std::nullopt, "UTF-8"},
        {1, std::nullopt, "UTF-8"},
        {3, std::nullopt, "Windows-1252"},
        {4, TextEncoding::MacRoman, "Mac Roman"},
    };
    for (const auto &r : reads) {
        EXPECT_EQ(writeText(text, path, r.index), 0);
        QString used;
        EXPECT_EQ(readText(path, r.asked, &used), text) << r.index;
        EXPECT_EQ(used, QString::fromUtf8(r.used)) << r.index;
    }
    // Latin 1 from Linux or Windows is never read as Mac Roman ("M¸ller"),
    // and one broken byte among UTF-8 umlauts spoils only itself.
    test::put(path, QByteArray("M\xFCller\nSch\xE4"
                               "fer\n"));
    // The literals are split after \xE4 because a hex escape takes in all hex digits that follow,
    // and the "fe" of "fer" would become part of it.
    EXPECT_EQ(readText(path, std::nullopt), QStringLiteral("Müller\nSchäfer\n"));
    test::put(path, QByteArray("M\xC3\xBCller\nSch\xC3\xA4"
                               "fer \xFF\n\xC3\x9C"
                               "bel\n"));
    QString used;
    // The byte 0xFF shares its line with a valid UTF-8 "ä", so that line stays UTF-8 and just the
    // one byte becomes U+FFFD.
    EXPECT_EQ(readText(path, std::nullopt, &used), QStringLiteral("Müller\nSchäfer \uFFFD\nÜbel\n"));
    EXPECT_TRUE(used.startsWith(QStringLiteral("UTF-8"))) << used.toStdString();
    // One Latin-1 line in a UTF-8 file: the UTF-8 lines stay UTF-8, that
    // line is read as Latin 1 and named.
    test::put(path, QByteArray("M\xC3\xBCller\nSch\xE4"
                               "fer\nWei\xC3\x9F\n"));
    EXPECT_EQ(readText(path, std::nullopt, &used), QStringLiteral("Müller\nSchäfer\nWeiß\n"));
    EXPECT_EQ(used, QStringLiteral("UTF-8 (ungültige Bytes in Zeile 2)"));

    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("fehlt“||konnte nicht gelesen werden"), QStringLiteral("OK"));
    // A null string marks the failure; an empty file would otherwise look the same to the caller.
    EXPECT_TRUE(readText(dir.filePath(QStringLiteral("fehlt")), std::nullopt).isNull());
    prompter.expect(QStringLiteral("kann nicht angelegt werden"), QStringLiteral("OK"));
    EXPECT_LT(writeText(text, dir.filePath(QStringLiteral("fehlt/x.txt")), 1), 0);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(WriteTest, DataFolderWritable)
{
    QTemporaryDir dir;
    g.dataFolder = dir.path() + u'/';
    // Set to the wrong value first, so that the check below proves writeTest clears the flag
    // itself.
    g.dataReadOnly = true;
    EXPECT_TRUE(writeTest());
    EXPECT_FALSE(g.dataReadOnly);
    // The file written as a trial must be removed again.
    EXPECT_FALSE(QFileInfo::exists(g.dataFolder + QStringLiteral("SchreibTest")));

    // The start tells the user; the test itself shows nothing.
    g.dataFolder = dir.path() + QStringLiteral("/nicht da/");
    // No message is scripted, because writeTest hands its reason back through why and leaves
    // telling the user to its caller.
    test::TestPrompter prompter;
    QString why;
    EXPECT_FALSE(writeTest(&why));
    EXPECT_TRUE(g.dataReadOnly);
    EXPECT_FALSE(why.isEmpty());
}
