/*
 * Tests reading a file up to a limit plus one byte, so that a caller can tell a file that just
 * fits from one that is too large without loading all of it. readUpTo works on an open file,
 * readFileUpTo on a path and an expected size. Both must return the same bytes and keep their
 * buffers near the file's size and not the limit's.
 */
#include "core/files/BoundedRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(BoundedRead, ReadsTheFileUpToOneBytePastTheLimit)
{
    constexpr qint64 kBig = 4 * 1024 * 1024;
    // With a limit of 1000, a file of 1000 bytes gives 1000 and fits. Files of 1001 and 5000 bytes
    // both give 1001, which is over the limit and so marks them as too large.
    const struct {
        qint64 size;
        qint64 limit;
        qint64 read; // bytes returned; more than the limit: too large
    } cases[] = {
        {0, 1000, 0},          {1, 1000, 1},           {999, 1000, 999},         {1000, 1000, 1000},
        {1001, 1000, 1001},    {5000, 1000, 1001},     {300, kBig, 300},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1-%2").arg(c.size).arg(c.limit));
        QByteArray content(c.size, '\0');
        for (qint64 i = 0; i < c.size; ++i)
            content[i] = char('a' + i % 26);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = readUpTo(f, c.limit);
        EXPECT_EQ(bytes.size(), c.read) << c.size << " of " << c.limit;
        EXPECT_EQ(bytes, content.left(c.read)) << c.size << " of " << c.limit;
        // A small file holds no buffer of the limit's size.
        EXPECT_LE(bytes.capacity(), std::max<qint64>(c.size, 4096)) << c.size << " of " << c.limit;
        // Read by its path, told its size, less (it grew) or more (it shrank).
        for (const qint64 expected : {c.size, c.size / 3, c.size + 100}) {
            // The expected size is a hint and must not change the result: a file of 300 bytes told
            // as 100 or as 400 still gives 300.
            const std::optional<QByteArray> direct = readFileUpTo(path, c.limit, expected);
            ASSERT_TRUE(direct.has_value());
            EXPECT_EQ(*direct, bytes) << c.size << " of " << c.limit << " told " << expected;
            EXPECT_LE(direct->capacity(), std::max<qint64>(2 * c.size, 4096)) << c.size << " told " << expected;
        }
    }
    // A file that cannot be opened gives no value, while an empty file gives an empty array.
    EXPECT_FALSE(readFileUpTo(dir.filePath(QStringLiteral("fehlt")), 1000, 0).has_value());
}
