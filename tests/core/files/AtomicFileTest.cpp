/*
 * Tests replacing a file as a whole, so that after a failure the old content is still there and no
 * temporary file is left beside it. replaceFileAtomically writes the new content next to the
 * target and then swaps it in, optionally keeping the former content as ".old". The tests break
 * this path with a hook, a size limit, a missing folder and targets that are not regular files.
 * They also cover links, permissions, type codes and the removal of leftover temporary files. The
 * interrupt hook and the size limit are process-wide, so the tests using them put them back.
 */
#include "core/files/AtomicFile.h"
#include "core/files/TextFile.h"
#include "core/files/FileKind.h"
#include "core/files/TypeCodes.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orv;
using namespace orv::test;

namespace {

// Only the target (and its ".old") may be left in the folder: no temporary files.
QStringList entries(const QTemporaryDir &dir)
{
    // Temporary names begin with a dot, so without QDir::Hidden a leftover would go unseen.
    // Folders are not listed, and the order by name lets callers compare with a fixed list.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(AtomicFile, InterruptedReplaceLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Personen"));
    put(path, "alte Daten");
    QString seenPath;
    // The hook runs after the new content is written and before it takes the target's place. It is
    // given the target's path, and returning false abandons the replace.
    setReplaceInterruptHook([&](const QString &p) {
        seenPath = p;
        // The new content is complete on disk at this point, beside the old file.
        EXPECT_EQ(entries(dir).size(), 2);
        return false;
    });
    QString error;
    EXPECT_EQ(replaceFileAtomically(path, "neue Daten", ReplaceOptions{true, 0, 0}, &error), -1);
    // The hook holds references to locals of this test and would also stop the second replace
    // below, so it is removed first.
    setReplaceInterruptHook(nullptr);
    EXPECT_EQ(seenPath, path);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("alte Daten"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("Personen")});

    // Without the interruption the same replace goes through.
    EXPECT_EQ(replaceFileAtomically(path, "neue Daten", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(contents(path), QByteArray("neue Daten"));
    EXPECT_EQ(contents(path + QStringLiteral(".old")), QByteArray("alte Daten"));
}

TEST(AtomicFile, OldCopyFollowsEachReplace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Artikel"));
    // With nothing at the path yet, keepOld is no error and creates no ".old".
    EXPECT_EQ(replaceFileAtomically(path, "1", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("Artikel")}); // nothing to keep yet
    EXPECT_EQ(replaceFileAtomically(path, "2", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(replaceFileAtomically(path, "3", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(contents(path), QByteArray("3"));
    // One generation is kept: writing 1, 2 and 3 leaves 3 in the file and 2 in ".old", and 1 is
    // gone.
    EXPECT_EQ(contents(path + QStringLiteral(".old")), QByteArray("2"));
    EXPECT_EQ(replaceFileAtomically(path, "4"), 0);
    EXPECT_EQ(contents(path + QStringLiteral(".old")), QByteArray("2")); // untouched without keepOld
}

TEST(AtomicFile, WriteErrorIsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Buchungen"));
    put(path, "alt");
    // A file size limit makes the write itself fail part-way, as a full disk would.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error; by default the signal would
    // end the process. Just the soft limit is lowered, so it can be raised again afterwards
    // without special rights. The 5000 bytes written below then run into the limit at 1000.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const int result = replaceFileAtomically(path, QByteArray(5000, 'x'), &error);
    // Limit and signal handler are restored before the checks, because they apply to the whole
    // process and would affect any larger file written later.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("alt"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("Buchungen")});
}

TEST(AtomicFile, MissingFolderAndPermissions)
{
    QTemporaryDir dir;
    // The folder is not created on the way; a missing one makes the replace fail.
    EXPECT_EQ(replaceFileAtomically(dir.filePath(QStringLiteral("fehlt/Datei")), "x"), -1);

    const QString path = dir.filePath(QStringLiteral("Preferences"));
    put(path, "a");
    // Replacing puts a new file in the place of the old one, so the owner-only mode has to hold
    // for the new file as well.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(replaceFileAtomically(path, "b"), 0);
    const QFile::Permissions kept = QFile::permissions(path);
    // Qt reports the owner's bits in 0xF000, the current user's in 0x0F00, the group's in 0x00F0
    // and those of others in 0x000F. The current user's bits repeat what this process may do, so
    // they are left out of both checks.
    EXPECT_EQ(kept & 0xF000, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(kept & 0x00FF, 0); // nothing for group and others
}

TEST(AtomicFile, SymbolicLinkIsReplacedAtItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ziel"));
    put(target, "alt");
    const QString link = dir.filePath(QStringLiteral("verweis"));
    ASSERT_TRUE(QFile::link(target, link));
    // The swap happens at the link's target. Swapping at the link's own path would turn the link
    // into a regular file and leave the target with its old content.
    EXPECT_EQ(replaceFileAtomically(link, "neu"), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), QByteArray("neu"));
}

// A name made from data (an export, a PDF named after a document) never
// writes through a link lying there, whatever it points at: the link is
// replaced by the new file and its target stays as it was.
TEST(AtomicFile, LinkAtANameMadeFromDataIsReplacedNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("fremd"));
    put(outside, "fremde Daten");
    struct Case {
        const char *name;
        QString linkTarget;
    };
    const Case cases[] = {{"to a regular file", outside},
                          {"dangling", dir.filePath(QStringLiteral("fehlt"))},
                          {"to a device", QStringLiteral("/dev/null")}};
    for (const Case &c : cases) {
        const QString link = dir.filePath(QStringLiteral("Rechnung 1.csv"));
        // The rounds share one name, and the round before left a regular file there. QFile::link
        // does not overwrite an existing name, so it has to go first.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.linkTarget, link)) << c.name;
        // Encoding 1 is UTF-8 without a byte-order mark, so the bytes on disk equal the text.
        EXPECT_EQ(writeText(QStringLiteral("Nr;Betrag\n"), link, 1), 0) << c.name;
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << c.name;
        EXPECT_EQ(contents(link), QByteArray("Nr;Betrag\n")) << c.name;
        EXPECT_EQ(contents(outside), QByteArray("fremde Daten")) << c.name;
    }
}

TEST(AtomicFile, TypeCodesGoWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Buchungen"));
    EXPECT_EQ(replaceFileAtomically(path, "x", ReplaceOptions{false, fourCharCode("QelB"), fourCharCode("OrVi")}), 0);
    // A type code of 0 means that none could be read back. The replace above has succeeded all the
    // same, so a file system without such attributes costs the codes but not the data.
    if (fileTypeCode(path) == 0)
        GTEST_SKIP() << "no user attributes on this file system";
    EXPECT_EQ(fileTypeCode(path), fourCharCode("QelB"));
    EXPECT_EQ(fileCreatorCode(path), fourCharCode("OrVi"));
    // The first letter lands in the highest byte: T, E, X, T are 0x54, 0x45, 0x58, 0x54.
    EXPECT_EQ(fourCharCode("TEXT"), 0x54455854u);
}

TEST(AtomicFile, OnlyRegularFilesAreReadAsDataOrReplaced)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("regulär"));
    put(regular, "alt");
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally waits until someone writes to it, so code that opened it
    // just to learn its kind would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("ordner"));
    ASSERT_TRUE(QDir().mkdir(folder));
    auto link = [&](const char *name, const QString &target) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the path.
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    };
    struct Case {
        QString path;
        FileKind kind;
    };
    // A link counts as what it points at, so one to a regular file is Regular. A dangling link is
    // Other and not Missing: something does lie at that path, and treating it as free would let a
    // replace create the link's target.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("fehlt")), FileKind::Missing},
        {regular, FileKind::Regular},
        {link("zur Datei", regular), FileKind::Regular},
        {folder, FileKind::Other},
        {pipe, FileKind::Other},
        {QStringLiteral("/dev/null"), FileKind::Other},
        {link("zum Gerät", QStringLiteral("/dev/null")), FileKind::Other},
        {link("zur Pipe", pipe), FileKind::Other},
        {link("zum Ordner", folder), FileKind::Other},
        {link("ins Leere", dir.filePath(QStringLiteral("nie da"))), FileKind::Other},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileKindAt(c.path), c.kind) << c.path.toStdString();
        if (c.kind != FileKind::Other || c.path.startsWith(QStringLiteral("/dev/")))
            continue; // never try to replace a system device, not even in a test
        // The state before is compared with the state after the refused replace, so a link must
        // still be a link, a folder a folder, and nothing may have become a regular file.
        const QFileInfo before(c.path);
        QString error;
        EXPECT_EQ(replaceFileAtomically(c.path, "neu", ReplaceOptions{true, 0, 0}, &error), -1) << c.path.toStdString();
        EXPECT_EQ(error, QStringLiteral("keine normale Datei"));
        const QFileInfo after(c.path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_FALSE(after.isFile() && !before.isFile()) << c.path.toStdString();
        EXPECT_TRUE(notRegularFileText(c.path).contains(QStringLiteral("ist keine normale Datei")));
    }
    // A replace through the dangling link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nie da"))));
    EXPECT_FALSE(QFileInfo::exists(pipe + QStringLiteral(".old")));
    // Nothing was left beside them either.
    for (const QString &name : entries(dir))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

TEST(AtomicFile, StaleTemporaryFilesOfOurFilesAreRemovedOnly)
{
    QTemporaryDir dir;
    // A leftover is named with a dot, one of our file names, a dot and exactly six letters or
    // digits. The names kept below miss this by one detail: five or seven characters at the end, a
    // hyphen among them, or a file name that is not ours.
    const QStringList removed = {QStringLiteral(".Personen.a1B2c3"), QStringLiteral(".Pexo Buchungen.ZZZZZZ"),
                                 QStringLiteral(".Personen.old.x9y8z7")};
    const QStringList kept = {QStringLiteral("Personen"),          QStringLiteral(".Personen.a1B2c"),
                              QStringLiteral(".Personen.a1B2c3x"), QStringLiteral(".Personen.a1-2c3"),
                              QStringLiteral(".Fremd.a1B2c3"),     QStringLiteral(".Personenx.a1B2c3")};
    for (const QString &name : removed + kept)
        put(dir.filePath(name), "x");
    // The names of this folder and of the link below fit the pattern, yet both must stay, since
    // neither is a regular file itself.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".Artikel.abcdef")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Personen")), dir.filePath(QStringLiteral(".Artikel.abc123"))));

    const QStringList ours = {QStringLiteral("Personen"), QStringLiteral("Personen.old"),
                              QStringLiteral("Pexo Buchungen"), QStringLiteral("Artikel")};
    EXPECT_EQ(removeStaleTempFiles(dir.path(), ours), removed.size());
    // The link shows up in entries() because its target Personen exists. The folder does not, so
    // it is checked on its own below.
    QStringList left = kept + QStringList{QStringLiteral(".Artikel.abc123")};
    // entries() is sorted by name, so the expected list must be sorted too before the two can be
    // compared.
    left.sort();
    EXPECT_EQ(entries(dir), left);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".Artikel.abcdef"))).isDir());
}
