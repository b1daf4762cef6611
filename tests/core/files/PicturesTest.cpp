/*
 * Checks how pictures are kept as TIFF files below the data folder and as scaled copies in a
 * record. Saving depends on the preference PicsOnDisk, and the record's own flag PicOnDisk tells
 * whether a file was written. The data folder and the preferences are global, so the fixture sets
 * them anew for each test.
 */
#include "core/files/Pictures.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the TIFF plugin no picture could be written. A fatal failure in SetUp keeps the
        // test body from running, so the cause is named once.
        ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff")) << "qt6-image-formats-plugins missing";
        // The slash at the end is needed because paths are made by appending names directly.
        g.dataFolder = dir.path() + u'/';
        prefs = Dict::make();
        record = Dict::make();
    }
    QTemporaryDir dir;
    Dict record;
};

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialized pixels, so it is filled before use.
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST_F(Pictures, Paths)
{
    // The number appears in upper-case hex. Kind 1 adds the third argument as "-A2"; kind 2 leaves
    // it out.
    EXPECT_EQ(picturePath(1, 0x1A2B, 2, false, QStringLiteral("tiff")),
              g.dataFolder + QStringLiteral("Personenbilder/P1A2B-A2.tiff"));
    EXPECT_EQ(picturePath(2, 0x1A2B, 2, false, QStringLiteral("tiff")),
              g.dataFolder + QStringLiteral("Artikelbilder/A1A2B.tiff"));
    EXPECT_FALSE(QFileInfo::exists(g.dataFolder + QStringLiteral("Personenbilder")));
    // Only the fourth argument makes the folder: the calls above passed false and created nothing.
    picturePath(1, 1, 0, true, QStringLiteral("tiff"));
    EXPECT_TRUE(QFileInfo(g.dataFolder + QStringLiteral("Personenbilder")).isDir());
}

TEST_F(Pictures, NothingOnDiskUnlessTheFirmSaysSo)
{
    // The flag is set beforehand to show that saving leaves it alone, even with an empty picture,
    // while PicsOnDisk is off.
    setDicBool(record, QStringLiteral("PicOnDisk"), true);
    savePicture(record, picture(20, 20), 1, 7, 0);
    savePicture(record, QImage(), 1, 7, 0);
    EXPECT_TRUE(dicBool(record, QStringLiteral("PicOnDisk")));
    EXPECT_FALSE(QFileInfo::exists(g.dataFolder + QStringLiteral("Personenbilder")));
}

TEST_F(Pictures, SaveLoadAndDelete)
{
    setPrefBool(QStringLiteral("PicsOnDisk"), true);
    setPrefLong(QStringLiteral("PicPixel"), 64);
    savePicture(record, picture(200, 100), 2, 0xAB, 0);
    const QString path = g.dataFolder + QStringLiteral("Artikelbilder/AAB.tiff");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(dicBool(record, QStringLiteral("PicOnDisk")));

    const QImage read = loadPicture(record, 2, 0xAB, 0);
    EXPECT_EQ(read.size(), QSize(200, 100)); // as read
    const QImage cached = QImage::fromData(dicObject(record, QStringLiteral("Image")).toData());
    EXPECT_EQ(cached.size(), QSize(64, 64)); // scaled copy in the record
    // The second load returns the 64 by 64 copy, which shows that it came from the record and not
    // from the 200 by 100 file.
    EXPECT_EQ(loadPicture(record, 2, 0xAB, 0).size(), QSize(64, 64));

    deletePicture(record, 2, 0xAB, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(dicBool(record, QStringLiteral("PicOnDisk")));

    const Dict other = Dict::make();
    EXPECT_TRUE(loadPicture(other, 1, 5, 0).isNull());
}

TEST_F(Pictures, FailureGoesToTheMessageWindow)
{
    setPrefBool(QStringLiteral("PicsOnDisk"), true);
    QStringList lines;
    setMessageSink([&](const QString &l, MessageColor) { lines.append(l); });
    // A folder where the picture file should go.
    QDir().mkpath(g.dataFolder + QStringLiteral("Personenbilder/P5-A1.tiff"));
    savePicture(record, picture(20, 20), 1, 5, 1);
    // The sink refers to the local list, so it must be removed before the test ends.
    setMessageSink(nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Das Bild (")));
    EXPECT_FALSE(dicBool(record, QStringLiteral("PicOnDisk")));
}
