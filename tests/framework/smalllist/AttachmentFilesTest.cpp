/*
 * Checks how names and folders given from outside become paths below a fixed folder, and how
 * attachment files are copied and named. The path functions answer with an optional that is empty
 * on refusal, the copy function with an error text that is empty on success. Both tests work on
 * real files in a QTemporaryDir, which is deleted with its object.
 */
#include "framework/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// ASSERT_TRUE returns from this helper only, so a test goes on after a failed open.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(AttachmentFiles, NamesFromOutsideStayInsideTheirFolder)
{
    QTemporaryDir dir;
    const QString anhang = dir.filePath(QStringLiteral("Anhang")) + u'/';
    const QString jobs = dir.filePath(QStringLiteral("Jobs"));
    for (const QString &f : {anhang, jobs, dir.filePath(QStringLiteral("Jobs2")), jobs + QStringLiteral("/Kunde")})
        QDir().mkpath(f);
    // A link below Jobs that leads back to its parent. By its text the path "raus" lies inside, so
    // it can be refused only by following the link.
    QFile::link(dir.path(), jobs + QStringLiteral("/raus"));

    // Both numbers are written in hexadecimal: 26 becomes 1A and 10 becomes A.
    EXPECT_EQ(attachmentFilePath(anhang, QStringLiteral("P"), 26, 10, QStringLiteral("Angebot.pdf")),
              std::optional<QString>(anhang + QStringLiteral("P1A_A_Angebot.pdf")));
    struct Case {
        const char *file;
    } refused[] = {{"../Angebot.pdf"}, {"a/b.pdf"}, {".."}, {"."}, {""}, {"/etc/passwd"}};
    for (const Case &c : refused)
        EXPECT_FALSE(attachmentFilePath(anhang, QStringLiteral("P"), 26, 10, QString::fromLatin1(c.file))) << c.file;
    // Built by hand because fromLatin1 on a C string, as used for the table, stops at the first
    // NUL.
    QString withNul = QStringLiteral("a");
    withNul += QChar(0);
    EXPECT_FALSE(attachmentFilePath(anhang, QStringLiteral("P"), 26, 10, withNul));

    struct FolderCase {
        const char *relative;
        bool inside;
    } folders[] = {{"Kunde", true}, {"../Jobs2", false}, {"raus", false}, {"Kunde/../../Jobs2", false}, {"", false}};
    for (const FolderCase &c : folders)
        EXPECT_EQ(attachmentFolderPath(jobs, QString::fromLatin1(c.relative)).has_value(), c.inside) << c.relative;

    // The slash at the end is dropped from the relative path.
    EXPECT_EQ(relativeToJobsFolder(jobs + QStringLiteral("/Kunde/"), jobs),
              std::optional<QString>(QStringLiteral("Kunde")));
    EXPECT_FALSE(relativeToJobsFolder(dir.filePath(QStringLiteral("Jobs2")), jobs)); // a sibling with the same start
    EXPECT_FALSE(relativeToJobsFolder(jobs, jobs));
    EXPECT_FALSE(liesInside(dir.filePath(QStringLiteral("Jobs2/x")), jobs));
}

TEST(AttachmentFiles, CopiesAndCopyNames)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("Brief.odt")));
    EXPECT_EQ(copyNameInFolder(dir.path(), QStringLiteral("Neu.odt")), QStringLiteral("Neu.odt"));
    // The addition goes before the extension, so the copy keeps its file type.
    EXPECT_EQ(copyNameInFolder(dir.path(), QStringLiteral("Brief.odt")), QStringLiteral("Brief - Kopie.odt"));

    EXPECT_EQ(copyAttachmentFile(dir.filePath(QStringLiteral("Brief.odt")), dir.filePath(QStringLiteral("Kopie"))),
              QString());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Kopie"))));
    const QString missing =
        copyAttachmentFile(dir.filePath(QStringLiteral("fehlt.odt")), dir.filePath(QStringLiteral("x")));
    EXPECT_TRUE(missing.contains(QStringLiteral("kann nicht gelesen werden"))) << qPrintable(missing);
    // A copy that fails at its source leaves no empty target behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}
