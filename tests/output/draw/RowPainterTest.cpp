// Drawing placed rows: where each placement puts its text in a written PDF,
// rules, images, empty rows, unknown placements, pages and letterheads.

#include "output/draw/RowPainter.h"
#include "core/Globals.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/draw/RowsPdf.h"
#include "output/engine/OutputState.h"
#include "output/engine/TextMetrics.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/TestPrompter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Size and font are set explicitly, so attrTextWidth() on the same text gives the width the PDF is
// expected to show.
AttrString helvetica(const QString &text, double size = 12.0)
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(size));
    AttrString t;
    attrAppend(t, text, a);
    return t;
}

// The unit of x depends on the placement: columns of 6 pt for Column, RightColumn and Centred,
// points for the absolute ones. Follow is given none, since it goes on where the item before it
// ended.
PrintItem item(VarPlacement placement, const QString &text, double x = 0, double y = 0)
{
    return PrintItem{placement, helvetica(text), x, y};
}

// Pages count from 0 and the height is in points. With the default of 14 the baseline lies 14 / 4
// = 3.5 pt above the row's bottom.
RowRecord row(qint64 page, QList<PrintItem> items, double height = 14.0)
{
    RowRecord r;
    r.page = page;
    r.height = height;
    r.items = std::move(items);
    return r;
}

// Gives each test fresh preferences, known margins and a folder of its own for the PDFs. Most
// tests write rows with writeRowsPdf() and read the file back through the probe; the rule and the
// image are checked by pixels with renderPage() instead.
class RowPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initGlobals();
        // Replaces the global preferences by an empty set, so no value from an earlier test can
        // alter the drawing.
        prefs = Dict::make();
        geometry.borderLeft = 20.0; // 56.69 pt
        geometry.borderRight = 15.0;
        geometry.borderTop = 10.0; // 28.35 pt
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Margins are kept in millimetres while the PDF is measured in points, so both helpers
    // convert: 20 mm x 72 / 25.4 = 56.69 pt.
    double left() const { return geometry.borderLeft * kPointsPerMm; }
    double top() const { return geometry.borderTop * kPointsPerMm; }

    DrawGeometry geometry;
    QTemporaryDir dir;
};

TEST_F(RowPainterTest, PlacementsLandWhereTheRowsPutThem)
{
    // One row per placement; the expected left and right edge of the word.
    const double col = 72.0 / 12.0; // 6 pt per column
    // Right-aligned and centred items are placed by their text width, so the expected edges use
    // the same measuring function.
    const auto width = [](const QString &t) { return attrTextWidth(helvetica(t)); };
    struct Case {
        PrintItem item;
        double xMin;
    };
    // For example, Column 10 starts at 56.69 + 60 = 116.69 pt, and RightColumn 80 ends at 56.69 +
    // 480 = 536.69 pt, its left edge being that less the text width. A Follow item that opens a
    // row has nothing to follow and starts at the left margin.
    const QList<Case> cases{
        {item(VarPlacement::Column, QStringLiteral("Links"), 10), left() + 10 * col},
        {item(VarPlacement::RightColumn, QStringLiteral("1.234,56"), 80),
         left() + 80 * col - width(QStringLiteral("1.234,56"))},
        {item(VarPlacement::Centred, QStringLiteral("Mitte"), 40),
         left() + 40 * col - width(QStringLiteral("Mitte")) / 2},
        {item(VarPlacement::AbsoluteX, QStringLiteral("Punkt"), 100), left() + 100},
        {item(VarPlacement::RightAbsolute, QStringLiteral("Rechts"), 300),
         left() + 300 - width(QStringLiteral("Rechts"))},
        {item(VarPlacement::Follow, QStringLiteral("Anfang")), left()},
    };
    PrintData rows;
    for (const Case &c : cases)
        rows.append(row(0, {c.item}));
    // writeRowsPdf() returns the error text, so an empty string means the file was written.
    ASSERT_EQ(writeRowsPdf(rows, geometry, path(QStringLiteral("p.pdf")), QStringLiteral("T")), QString());

    const QList<test::PdfWord> words = test::pdfWords(path(QStringLiteral("p.pdf")));
    double bottom = top();
    for (const Case &c : cases) {
        // Rows stack in the order of the cases, 14 pt each: the first ends at 28.35 + 14 = 42.35
        // pt and has its baseline at 38.85. Reordering one loop without the other would break the
        // sums.
        bottom += 14.0;
        const QString text = c.item.text.text;
        const test::PdfWord w = test::pdfWord(words, text);
        // A word that was not found has page -1, so the test stops here before it compares
        // meaningless zeros.
        ASSERT_EQ(w.page, 0) << text.toStdString();
        EXPECT_NEAR(w.xMin, c.xMin, 0.5) << text.toStdString();
        EXPECT_NEAR(w.xMax - w.xMin, width(text), 0.5) << text.toStdString();
        // The text stands on its baseline a quarter of the row above the bottom.
        EXPECT_GT(w.yMax, bottom - 14.0) << text.toStdString();
        EXPECT_LT(w.yMin, bottom - 3.5) << text.toStdString();
        EXPECT_LT(w.yMax, bottom + 1.0) << text.toStdString();
    }
}

TEST_F(RowPainterTest, FollowingItemsStartAtTheRightEdgeOfARightAlignedItem)
{
    const double col = 6.0;
    PrintData rows{row(0, {item(VarPlacement::RightColumn, QStringLiteral("Summe"), 50),
                           item(VarPlacement::Follow, QStringLiteral("EUR")),
                           item(VarPlacement::Follow, QStringLiteral("netto"))})};
    ASSERT_EQ(writeRowsPdf(rows, geometry, path(QStringLiteral("f.pdf")), QStringLiteral("T")), QString());
    // The three touch, so the PDF holds them as one word.
    const auto word = test::pdfWord(test::pdfWords(path(QStringLiteral("f.pdf"))), QStringLiteral("SummeEURnetto"));
    ASSERT_EQ(word.page, 0);
    const double summe = attrTextWidth(helvetica(QStringLiteral("Summe")));
    // Summe ends at 56.69 + 50 x 6 = 356.69 pt, and that is where EUR has to begin. Had the
    // followers started at the item's x plus its width, the joined word would be wider or broken
    // up.
    EXPECT_NEAR(word.xMin, left() + 50 * col - summe, 0.5);
    EXPECT_NEAR(word.xMax - word.xMin, summe + attrTextWidth(helvetica(QStringLiteral("EURnetto"))), 0.5);
}

TEST_F(RowPainterTest, AbsoluteXYCountsFromTheTopReferenceAndRowsStackDown)
{
    // The 100 is the distance of the baseline from the top margin, 128.35 pt down the page,
    // without the quarter-row shift. The row still takes its 14 pt, which is why the sum for Unten
    // below begins with 14.
    PrintData rows{row(0, {item(VarPlacement::AbsoluteXY, QStringLiteral("Absender"), 0, 100)}),
                   row(0, {}, 200.0), // an empty row still takes its height
                   row(0, {item(VarPlacement::Column, QStringLiteral("Unten"), 0)})};
    ASSERT_EQ(writeRowsPdf(rows, geometry, path(QStringLiteral("a.pdf")), QStringLiteral("T")), QString());
    const auto words = test::pdfWords(path(QStringLiteral("a.pdf")));
    const test::PdfWord sender = test::pdfWord(words, QStringLiteral("Absender"));
    EXPECT_NEAR(sender.xMin, left(), 0.5);
    EXPECT_GT(sender.yMax, top() + 100 - 1.0);
    EXPECT_LT(sender.yMax, top() + 100 + 4.0); // the descent below the baseline
    const test::PdfWord below = test::pdfWord(words, QStringLiteral("Unten"));
    EXPECT_GT(below.yMax, top() + 14 + 200 + 14 - 14.0 / 4 - 1.0);
    EXPECT_LT(below.yMax, top() + 14 + 200 + 14 + 1.0);
}

// Renders one page at 72 dots per inch, white, for pixel checks.
QImage renderPage(const PrintData &rows, const DrawGeometry &geometry)
{
    QImage image(int(geometry.paperWidth), int(geometry.paperHeight), QImage::Format_RGB32);
    // 2835 dots per metre are 72 per inch, so a pixel is a point and the tests can use row
    // measures as pixel positions.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, rows, 0, geometry);
    return image;
}

int darkRows(const QImage &image, int x)
{
    // Counts the dark pixels in the column x, which gives the thickness of a horizontal line
    // there. The comparison binds tighter than +=, so a dark pixel adds 1.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST_F(RowPainterTest, ARuleIsOnePointHighAndAsWideAsTheTextArea)
{
    // Without margins the row begins at pixel 0, and the rule must reach 594, the last column of a
    // page 595 wide.
    geometry.borderTop = 0;
    geometry.borderLeft = 0;
    geometry.borderRight = 0;
    PrintData rows{row(0, {{VarPlacement::Rule, {}, 0, 0}}, 16.0)};
    const QImage image = renderPage(rows, geometry);
    // Rule: top at bottom - half the row - 1 pt = 16 - 8 - 1 = 7, one point high.
    EXPECT_EQ(darkRows(image, 10), 1);
    EXPECT_LT(qGray(image.pixel(10, 7)), 128);
    EXPECT_LT(qGray(image.pixel(594, 7)), 128);

    // 10 mm are 28.35 pt, so the rule ends near 566.65: 560 is still dark and 570 is white.
    geometry.borderRight = 10.0; // the rule stops at the right margin
    const QImage shorter = renderPage(rows, geometry);
    EXPECT_LT(qGray(shorter.pixel(560, 7)), 128);
    EXPECT_EQ(qGray(shorter.pixel(570, 7)), 255);
}

TEST_F(RowPainterTest, AnImageStandsOnTheRowBottomWithoutTheTextShift)
{
    geometry.borderTop = 0;
    geometry.borderLeft = 0;
    QImage black(10, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    QByteArray png;
    // The picture is made in memory: the buffer writes the PNG into the byte array that becomes
    // the attachment.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    black.save(&buffer, "PNG");
    Dict a = Dict::make();
    a.insert(attrkey::attachment, Value(png));
    a.insert(attrkey::attachmentType, Value(QStringLiteral("png")));
    // The size in the attributes, 20 x 20 pt, decides and not the 10 x 10 pixels of the image. In
    // a row 40 high it covers 20 to 39; shifted up a quarter row like text, it would cover 10 to
    // 29 and leave pixel 39 white.
    a.insert(attrkey::attachmentWidth, Value(20.0));
    a.insert(attrkey::attachmentHeight, Value(20.0));
    AttrString picture;
    // A picture travels as a single placeholder character whose attributes hold the data.
    attrAppend(picture, QString(kAttachmentChar), a);
    PrintData rows{row(0, {{VarPlacement::AbsoluteX, picture, 0, 0}}, 40.0)};
    const QImage image = renderPage(rows, geometry);
    EXPECT_LT(qGray(image.pixel(5, 39)), 128); // down to the row's bottom
    EXPECT_LT(qGray(image.pixel(5, 21)), 128);
    EXPECT_EQ(qGray(image.pixel(5, 19)), 255);
}

TEST_F(RowPainterTest, AnUnknownPlacementIsReportedOncePerItemAndTheOthersAreDrawn)
{
    test::TestPrompter boxes;
    // One expectation for each of the two bad items: a report per row or per page would leave a
    // step pending, which pendingSteps() shows.
    boxes.expect(QStringLiteral("unbekannte Platzierung"), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("unbekannte Platzierung"), QStringLiteral("OK"));
    PrintData rows{row(0, {{VarPlacement(4), helvetica(QStringLiteral("Weg")), 0, 0},
                           item(VarPlacement::Column, QStringLiteral("Bleibt"), 0),
                           {VarPlacement(4), helvetica(QStringLiteral("Auch")), 0, 0}})};
    // An unknown placement counts as reported and not as a failure, so the returned error text
    // stays empty.
    ASSERT_EQ(writeRowsPdf(rows, geometry, path(QStringLiteral("u.pdf")), QStringLiteral("T")), QString());
    EXPECT_EQ(boxes.pendingSteps(), 0);
    const auto words = test::pdfWords(path(QStringLiteral("u.pdf")));
    EXPECT_EQ(test::pdfWord(words, QStringLiteral("Bleibt")).page, 0);
    EXPECT_EQ(test::pdfWord(words, QStringLiteral("Weg")).page, -1);
}

TEST_F(RowPainterTest, APdfHasAPagePerPageOfTheRowsOnThePaperWithEmbeddedFonts)
{
    // No row stands on page 1. The count follows the highest page number, 2 + 1 = 3, so the gap
    // becomes a blank page and Drei keeps its place on the third one.
    PrintData rows{row(0, {item(VarPlacement::Column, QStringLiteral("Eins"), 0)}),
                   row(2, {item(VarPlacement::Column, QStringLiteral("Drei"), 0)})};
    EXPECT_EQ(pageCountOf(rows), 3);
    EXPECT_EQ(pageCountOf({}), 0);
    const QString file = path(QStringLiteral("pages.pdf"));
    ASSERT_EQ(writeRowsPdf(rows, geometry, file, QStringLiteral("T")), QString());
    EXPECT_EQ(test::pdfPageCount(file), 3);
    EXPECT_EQ(test::pdfPageSize(file), QStringLiteral("595 x 842"));
    const auto fonts = test::pdfFonts(file);
    ASSERT_FALSE(fonts.isEmpty());
    for (const auto &font : fonts)
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    EXPECT_EQ(test::pdfWord(test::pdfWords(file), QStringLiteral("Drei")).page, 2);
}

TEST_F(RowPainterTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    const PrintData rows{row(0, {item(VarPlacement::Column, QStringLiteral("X"), 0)})};
    // The folder fehlt does not exist; the writer has to say so and must not create it for the
    // file.
    const QString missing = path(QStringLiteral("fehlt/x.pdf"));
    EXPECT_TRUE(writeRowsPdf(rows, geometry, missing, QStringLiteral("T")).contains(QStringLiteral("nicht vorhanden")));
    EXPECT_FALSE(QFile::exists(missing));

    // An existing file is kept when the new one cannot be made.
    const QString kept = path(QStringLiteral("kept.pdf"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    const QString broken = path(QStringLiteral("kaputt.pdf"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("kein PDF");
    junk.close();
    // The rows and the target are fine here and the letterhead alone cannot be read, so the error
    // has to name that file and not the target.
    const QString error = writeRowsPdf(rows, geometry, kept, QStringLiteral("T"), Letterheads{broken, {}});
    EXPECT_TRUE(error.contains(QStringLiteral("kaputt.pdf"))) << error.toStdString();
    // Opens the path anew, so what is read is the file now at that place. The old content shows
    // that the target was not emptied before the letterhead had been read.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alt"));
}

// A one-page PDF with a word on it, as a letterhead.
void writeLetterhead(const QString &file, const QString &word)
{
    // The painter is declared after the writer and so is destroyed first, which ends the drawing;
    // the PDF is complete when the function returns.
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Scales the painter so that its units are points, and the word can be set at x = 300 as the
    // test expects it.
    const double scale = writer.resolution() / 72.0;
    painter.scale(scale, scale);
    QFont font(QStringLiteral("Nimbus Sans"));
    // A point size is turned into dots by the device's resolution and then enlarged again by the
    // painter's scale. Dividing by the resolution first makes up for that: at 1200 dpi the font
    // gets 1.2 pt, which is 20 dots, and the scale makes these 20 pt.
    font.setPointSizeF(20.0 * 72.0 / writer.logicalDpiY());
    painter.setFont(font);
    painter.drawText(QPointF(300, 800), word);
}

TEST_F(RowPainterTest, LetterheadsLieUnderThePagesAsVectorText)
{
    const QString first = path(QStringLiteral("kopf1.pdf"));
    const QString later = path(QStringLiteral("kopf2.pdf"));
    writeLetterhead(first, QStringLiteral("Briefkopf"));
    writeLetterhead(later, QStringLiteral("Folgeseite"));
    PrintData rows{row(0, {item(VarPlacement::Column, QStringLiteral("Rechnung"), 0)}),
                   row(1, {item(VarPlacement::Column, QStringLiteral("Weiter"), 0)}),
                   row(2, {item(VarPlacement::Column, QStringLiteral("Ende"), 0)})};
    const QString file = path(QStringLiteral("brief.pdf"));
    // The first file belongs to the first page, the second to those after it, which is why three
    // pages are needed to see it used twice.
    ASSERT_EQ(writeRowsPdf(rows, geometry, file, QStringLiteral("T"), Letterheads{first, later}), QString());
    EXPECT_EQ(test::pdfPageCount(file), 3);
    const auto words = test::pdfWords(file);
    // Gathers the page of each find instead of taking the first, so a letterhead drawn twice or on
    // a wrong page shows up. Finding the words at all proves that they are still text and not a
    // picture.
    QList<int> pagesOf[2];
    for (const auto &w : words) {
        if (w.text == QLatin1String("Briefkopf"))
            pagesOf[0].append(w.page);
        if (w.text == QLatin1String("Folgeseite"))
            pagesOf[1].append(w.page);
    }
    EXPECT_EQ(pagesOf[0], QList<int>{0});
    EXPECT_EQ(pagesOf[1], (QList<int>{1, 2}));
    // The letterhead keeps its place on the page.
    EXPECT_NEAR(test::pdfWord(words, QStringLiteral("Briefkopf")).xMin, 300, 1.0);
    // The row's own text must be on the same page as the letterhead, so neither has replaced the
    // other.
    EXPECT_EQ(test::pdfWord(words, QStringLiteral("Rechnung")).page, 0);
}

} // namespace
} // namespace orv
