/*
 * Exercises the file handle functions against real files in a temporary folder. A created file is
 * written beside its target and takes the target's place only in fileClose, so the tests compare
 * the target's bytes before and after closing. Failures come back as negative results and usually
 * show a message, which a TestPrompter is told to expect beforehand. A pendingSteps() of 0 at the
 * end proves that the expected messages came.
 */
#include "core/files/FileRef.h"
#include "core/Globals.h"
#include "core/files/AtomicFile.h"
#include "core/files/TypeCodes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

TEST(FileRef, CreateWritesBesideAndReplacesAtClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fakturierung"));
    FileRef ref;
    ASSERT_EQ(fileCreate(ref, path, true, fourCharCode("OrVi"), fourCharCode("QelF")), 0);
    EXPECT_TRUE(ref.isOpen());
    EXPECT_EQ(ref.path(), path);
    EXPECT_EQ(fileWrite(ref, QByteArray("erste")), 0);
    EXPECT_EQ(fileClose(ref), 0);
    EXPECT_FALSE(ref.isOpen());
    EXPECT_TRUE(ref.path().isEmpty());
    EXPECT_EQ(contents(path), QByteArray("erste"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".old"))); // nothing to keep the first time

    // The target exists this time, so closing has something to keep: "erste" moves to
    // "Fakturierung.old" and "zweite" takes its place.
    ASSERT_EQ(fileCreate(ref, path, true, 0, 0), 0);
    EXPECT_EQ(fileWrite(ref, QByteArray("zweite")), 0);
    EXPECT_EQ(contents(path), QByteArray("erste")); // still the old file while writing
    EXPECT_EQ(fileClose(ref), 0);
    EXPECT_EQ(contents(path), QByteArray("zweite"));
    EXPECT_EQ(contents(path + QStringLiteral(".old")), QByteArray("erste"));
    EXPECT_EQ(fileClose(ref), 0); // a closed ref stays closed
}

TEST(FileRef, AnAbandonedOrInterruptedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Personen"));
    ASSERT_EQ(replaceFileAtomically(path, "alt"), 0);
    {
        FileRef ref;
        ASSERT_EQ(fileCreate(ref, path, false, 0, 0), 0);
        // The scope ends without fileClose. Destroying ref must drop "halb" and not put it in
        // place of "alt".
        EXPECT_EQ(fileWrite(ref, QByteArray("halb")), 0);
    } // the program never got to fileClose
    EXPECT_EQ(contents(path), QByteArray("alt"));

    // A hook that returns false makes the replacement fail inside fileClose, after the new bytes
    // were written without error.
    setReplaceInterruptHook([](const QString &) { return false; });
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kann nicht geschrieben werden"), QStringLiteral("OK"));
    FileRef ref;
    ASSERT_EQ(fileCreate(ref, path, false, 0, 0), 0);
    EXPECT_EQ(fileWrite(ref, QByteArray("neu")), 0);
    EXPECT_EQ(fileClose(ref), -1);
    // The hook is shared by the whole process, so it is cleared before later tests replace files.
    setReplaceInterruptHook(nullptr);
    EXPECT_EQ(contents(path), QByteArray("alt"));
    // Hidden files are counted too, because temporary files have names that start with a dot; one
    // left behind would make this 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(FileRef, CreateFailsVisibly)
{
    QTemporaryDir dir;
    test::TestPrompter prompter;
    // The messages are expected in the order of the two failing creates: first a missing parent
    // folder, then a path that is itself a folder.
    prompter.expect(QStringLiteral("\"") + dir.path() + QStringLiteral("/fehlt/x\"||kann nicht angelegt werden ("),
                    QStringLiteral("OK"));
    prompter.expect(QStringLiteral("ist ein Ordner"), QStringLiteral("OK"));
    FileRef ref;
    EXPECT_EQ(fileCreate(ref, dir.filePath(QStringLiteral("fehlt/x")), false, 0, 0), -1);
    EXPECT_FALSE(ref.isOpen());
    EXPECT_EQ(fileCreate(ref, dir.path(), false, 0, 0), -1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(FileRef, ReadingAndShortReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kurz"));
    ASSERT_EQ(replaceFileAtomically(path, "0123456789"), 0);
    FileRef ref;
    char buf[64];
    ASSERT_EQ(fileOpen(ref, path, false), 0);
    EXPECT_EQ(fileRead(ref, buf, 4), 0);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("0123"));

    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kurz\"||kann nicht gelesen werden"), QStringLiteral("OK"));
    // Four of the ten bytes are read, so six remain and a request for 64 falls short. A short read
    // counts as a failure and also closes the ref.
    EXPECT_EQ(fileRead(ref, buf, 64), -1);
    EXPECT_FALSE(ref.isOpen());

    // quietRead takes away only the message: the short read still gives -1 and closes the ref, and
    // shown() stays at 1.
    g.quietRead = true;
    ASSERT_EQ(fileOpen(ref, path, false), 0);
    EXPECT_EQ(fileRead(ref, buf, 64), -1); // no message this time
    EXPECT_FALSE(ref.isOpen());
    EXPECT_EQ(prompter.shown().size(), 1);

    prompter.expect(QStringLiteral("kann nicht geöffnet werden"), QStringLiteral("OK"));
    // A failed open has its own result, -3, unlike the -1 of a failed read or create.
    EXPECT_EQ(fileOpen(ref, dir.filePath(QStringLiteral("fehlt")), false), -3);
    EXPECT_FALSE(ref.isOpen());
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(FileRef, Appending)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Protokoll.txt"));
    ASSERT_EQ(replaceFileAtomically(path, "a"), 0);
    FileRef ref;
    // Opened with true, the file keeps its content and new bytes go to the end: "a" and "b" give
    // "ab".
    ASSERT_EQ(fileOpen(ref, path, true), 0);
    EXPECT_EQ(fileWrite(ref, QByteArray("b")), 0);
    EXPECT_EQ(fileClose(ref), 0);
    EXPECT_EQ(contents(path), QByteArray("ab"));

    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kann nicht geschrieben werden"), QStringLiteral("OK"));
    EXPECT_EQ(fileWrite(ref, QByteArray("c")), -1); // a closed ref cannot take bytes
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
