/*
 * Checks scaleImage by result size and by the alpha of single pixels. The sources are solid red,
 * so an opaque pixel belongs to the picture and a fully transparent one to the margin around it.
 */
#include "platform/ImageScaling.h"

#include <gtest/gtest.h>

using namespace orv::platform;

namespace {

QImage filled(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

bool opaque(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) == 255; }
bool clear(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

} // namespace

TEST(ScaleImage, SmallEnoughPicturesStayAsTheyAre)
{
    const QImage image = filled(100, 50);
    const QImage same = scaleImage(image, 128);
    // An equal cacheKey means shared pixel data; a copy with the same pixels would fail here.
    EXPECT_EQ(same.cacheKey(), image.cacheKey());
    EXPECT_TRUE(scaleImage(QImage(), 128).isNull());
}

TEST(ScaleImage, TinyPicturesAreScaledUp)
{
    const QImage out = scaleImage(filled(10, 10), 128);
    EXPECT_EQ(out.size(), QSize(128, 128));
    EXPECT_TRUE(opaque(out, 0, 0));
    EXPECT_TRUE(opaque(out, 127, 127));
}

TEST(ScaleImage, WidePicturesAreCentredVertically)
{
    const QImage out = scaleImage(filled(400, 200), 128);
    ASSERT_EQ(out.size(), QSize(128, 128));
    // 128 wide and 64 high: rows 32 to 95 hold the picture.
    EXPECT_TRUE(clear(out, 64, 0));
    // The probes stay a row or two off the edges, where smoothing could leave partial alpha that
    // neither helper accepts.
    EXPECT_TRUE(clear(out, 64, 30));
    EXPECT_TRUE(opaque(out, 64, 33));
    EXPECT_TRUE(opaque(out, 0, 64));
    EXPECT_TRUE(opaque(out, 127, 64));
    EXPECT_TRUE(opaque(out, 64, 94));
    EXPECT_TRUE(clear(out, 64, 97));
    EXPECT_TRUE(clear(out, 64, 127));

    const QImage tall = scaleImage(filled(50, 300), 60);
    ASSERT_EQ(tall.size(), QSize(60, 60));
    // 50x300 fitted into 60 gives 10x60, so columns 25 to 34 hold the picture.
    EXPECT_TRUE(clear(tall, 2, 30));
    EXPECT_TRUE(opaque(tall, 30, 30));
    EXPECT_TRUE(opaque(tall, 30, 0));
}
