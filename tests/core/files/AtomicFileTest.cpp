#include "core/files/AtomicFile.h"
#include "core/files/TypeCodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace orv;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Only the target (and its ".old") may be left in the folder: no temporary files.
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(AtomicFile, InterruptedReplaceLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Personen"));
    put(path, "alte Daten");
    QString seenPath;
    setReplaceInterruptHook([&](const QString &p) {
        seenPath = p;
        // The new content is complete on disk at this point, beside the old file.
        EXPECT_EQ(entries(dir).size(), 2);
        return false;
    });
    QString error;
    EXPECT_EQ(replaceFileAtomically(path, "neue Daten", ReplaceOptions{true, 0, 0}, &error), -1);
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
    EXPECT_EQ(replaceFileAtomically(path, "1", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("Artikel")}); // nothing to keep yet
    EXPECT_EQ(replaceFileAtomically(path, "2", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(replaceFileAtomically(path, "3", ReplaceOptions{true, 0, 0}), 0);
    EXPECT_EQ(contents(path), QByteArray("3"));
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
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const int result = replaceFileAtomically(path, QByteArray(5000, 'x'), &error);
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
    EXPECT_EQ(replaceFileAtomically(dir.filePath(QStringLiteral("fehlt/Datei")), "x"), -1);

    const QString path = dir.filePath(QStringLiteral("Preferences"));
    put(path, "a");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(replaceFileAtomically(path, "b"), 0);
    const QFile::Permissions kept = QFile::permissions(path);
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
    EXPECT_EQ(replaceFileAtomically(link, "neu"), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), QByteArray("neu"));
}

TEST(AtomicFile, TypeCodesGoWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Buchungen"));
    EXPECT_EQ(replaceFileAtomically(path, "x", ReplaceOptions{false, fourCharCode("QelB"), fourCharCode("OrVi")}), 0);
    if (fileTypeCode(path) == 0)
        GTEST_SKIP() << "no user attributes on this file system";
    EXPECT_EQ(fileTypeCode(path), fourCharCode("QelB"));
    EXPECT_EQ(fileCreatorCode(path), fourCharCode("OrVi"));
    EXPECT_EQ(fourCharCode("TEXT"), 0x54455854u);
}
