/*
 * Compares the icons handed out by standardStyleIcon and themeOrStandardIcon with those of the
 * application's current style, pixel by pixel. The test first asks under the starting style, then
 * puts in styles whose icons have one known colour, and at the end restores the style it began
 * with.
 */
#include "framework/ui/StandardIcons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// A style whose standard icons are filled squares of its own colour.
class OneColourIconStyle : public QProxyStyle {
public:
    explicit OneColourIconStyle(Qt::GlobalColor colour)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), colour_(colour)
    {}
    QIcon standardIcon(StandardPixmap, const QStyleOption *, const QWidget *) const override
    {
        QPixmap p(16, 16);
        p.fill(colour_);
        return QIcon(p);
    }

private:
    Qt::GlobalColor colour_;
};

// Both sides get the same format, as images of different formats do not compare equal.
QImage imageOf(const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

TEST(StandardIcons, AreTheStylesOwnAndFollowTheStyleSetLater)
{
    // Only the name is kept, since setStyle deletes the style it replaces.
    const QString before = QApplication::style()->name();
    // Made on the first ask, kept for the next.
    for (int ask = 0; ask < 2; ++ask)
        for (const QStyle::StandardPixmap p : {QStyle::SP_FileIcon, QStyle::SP_TrashIcon, QStyle::SP_DialogSaveButton})
            EXPECT_EQ(imageOf(standardStyleIcon(p)), imageOf(QApplication::style()->standardIcon(p)))
                << int(p) << " ask " << ask;
    // Two colours in turn: an icon kept from the red style would fail under blue.
    for (const Qt::GlobalColor colour : {Qt::red, Qt::blue}) {
        QApplication::setStyle(new OneColourIconStyle(colour));
        QImage expected(16, 16, QImage::Format_ARGB32);
        expected.fill(colour);
        EXPECT_EQ(imageOf(standardStyleIcon(QStyle::SP_TrashIcon)), expected);
        // A name no theme holds falls back to the style's icon.
        EXPECT_EQ(imageOf(themeOrStandardIcon("orvidan-no-such-icon", QStyle::SP_TrashIcon)), expected);
    }
    QApplication::setStyle(QStyleFactory::create(before));
    EXPECT_EQ(imageOf(standardStyleIcon(QStyle::SP_TrashIcon)),
              imageOf(QApplication::style()->standardIcon(QStyle::SP_TrashIcon)));
}
