// The preview window: pages, letterheads, printing through the print panel
// with the remembered settings, saving as PDF.

#include "core/Globals.h"
#include "core/ui/ClApp.h"
#include "core/record/AttrText.h"
#include "output/ui/ClGraphic.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Builds a row 14 points high with a single text. The page counts from 0, so 2 stands for the
// third page.
RowRecord textRow(qint64 page, const QString &text)
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(12.0));
    RowRecord r;
    r.page = page;
    r.height = 14.0;
    AttrString t;
    attrAppend(t, text, a);
    r.items.append(PrintItem{VarPlacement::Column, t, 0, 0});
    return r;
}

// Writes a sheet of 595 x 842 points without margins, so the band starts right at the edge. It
// covers a tenth of the height, about 84 points, which the pixel checks rely on.
void writeLetterhead(const QString &file)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer and therefore destroyed before it, which ends the painting and
    // completes the file when the function returns.
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, writer.width(), writer.height() / 10.0), Qt::black); // a dark band on top
}

// Supplies two rows on the pages 0 and 2, leaving the page between them empty. The print panel and
// the remembered settings belong to the ClGraphic class and not to a window, so they would carry
// over into the next test if they were not cleared.
class GraphicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initGlobals();
        prefs = Dict::make();
        ClGraphic::forgetPrintSettings();
        geometry.borderLeft = 20;
        geometry.borderTop = 20;
        rows = {textRow(0, QStringLiteral("Erste")), textRow(2, QStringLiteral("Dritte"))};
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The panels set by the tests refer to their local variables, so none may remain once the
        // test is over.
        ClGraphic::setPrintPanel({});
        ClGraphic::forgetPrintSettings();
    }

    QTemporaryDir dir;
    DrawGeometry geometry;
    PrintData rows;
};

TEST_F(GraphicTest, PagesRunDownTheViewFromPageOne)
{
    ClGraphic window;
    window.setData(rows, QStringLiteral("Rechnung Nr.1"), false, geometry);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Rechnung Nr.1"));
    // The highest page index decides: 2 gives three pages, with the empty one counted.
    EXPECT_EQ(window.pageCount(), 3);
    EXPECT_EQ(window.graphicView()->height(), 3 * 842);
    EXPECT_EQ(window.graphicView()->rectForPage(1), QRectF(0, 0, 595, 842));
    // rectForPage counts from 1, unlike the page in a row, so page 3 starts two page heights down,
    // at 1684.
    EXPECT_EQ(window.graphicView()->rectForPage(3), QRectF(0, 2 * 842, 595, 842));

    // The rows are drawn on their pages.
    const QImage image = window.graphicView()->grab().toImage();
    // Looks for one pixel darker than 100 in the rows from y0 up to but not including y1, which is
    // enough to tell text from blank paper.
    const auto darkIn = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); x += 1)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(0, 842));
    // Page 2 has no rows, so neither neighbour may draw into it.
    EXPECT_FALSE(darkIn(842, 2 * 842));
    EXPECT_TRUE(darkIn(2 * 842, 3 * 842));

    // Shown first so that the view is laid out and has a range to scroll before the key arrives.
    window.show();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &end);
    EXPECT_EQ(window.scrollView()->verticalScrollBar()->value(), window.scrollView()->verticalScrollBar()->maximum());
}

TEST_F(GraphicTest, LetterheadsOnlyWithThePdfFlagAndScaledByTheZoom)
{
    const QString head = dir.filePath(QStringLiteral("kopf.pdf"));
    writeLetterhead(head);
    ClGraphic window;
    window.setData(rows, QStringLiteral("T"), false, geometry, Letterheads{head, {}});
    EXPECT_TRUE(window.letterheads().isEmpty());

    window.setData(rows, QStringLiteral("T"), true, geometry, Letterheads{head, {}});
    // forPage counts from 0. The first path is for the first page and the second for those after
    // it; here the second is empty.
    EXPECT_EQ(window.letterheads().forPage(0), head);
    EXPECT_EQ(window.letterheads().forPage(2), QString()); // no graphic for the later pages
    QImage image = window.graphicView()->grab().toImage();
    // The band ends at about row 84, so 40 lies within it and 120 below. Column 500 is well to the
    // right of the short text.
    EXPECT_LT(qGray(image.pixel(500, 40)), 100); // the band of the letterhead
    EXPECT_GT(qGray(image.pixel(500, 120)), 200);

    // A letterhead file that is gone leaves the pages without it.
    window.setData(rows, QStringLiteral("T"), true, geometry,
                   Letterheads{dir.filePath(QStringLiteral("weg.pdf")), head});
    EXPECT_EQ(window.letterheads().forPage(0), QString());
    EXPECT_EQ(window.letterheads().forPage(1), head);
    // An empty string means that the file was written; the lost letterhead does not stop the
    // saving.
    EXPECT_EQ(window.savePDF(dir.filePath(QStringLiteral("ohne.pdf"))), QString());

    // The window takes the geometry from setData, so it is called again. At 0.5 a page is 421 high
    // and the band ends at about 42, which puts row 30 inside it and row 60 below.
    geometry.formZoom = 0.5;
    window.setData(rows, QStringLiteral("T"), true, geometry, Letterheads{head, {}});
    image = window.graphicView()->grab().toImage();
    EXPECT_EQ(image.height(), 3 * 421);
    EXPECT_LT(qGray(image.pixel(250, 30)), 100);
    EXPECT_GT(qGray(image.pixel(250, 60)), 200);
}

TEST_F(GraphicTest, APrintRemembersItsSettingsAndACancelledOneDoesNot)
{
    ClGraphic window;
    window.setData(rows, QStringLiteral("Liste"), false, geometry);
    const QString file = dir.filePath(QStringLiteral("druck.pdf"));
    int panels = 0;
    ClGraphic::setPrintPanel([&](QPrinter &) {
        ++panels;
        // Returning false plays the user who cancels the panel.
        return false;
    });
    EXPECT_FALSE(window.print());
    EXPECT_FALSE(ClGraphic::hasPrintSettings());

    ClGraphic::setPrintPanel([&](QPrinter &printer) {
        ++panels;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    ASSERT_TRUE(window.print());
    EXPECT_TRUE(ClGraphic::hasPrintSettings());
    EXPECT_EQ(test::pdfPageCount(file), 3);
    EXPECT_EQ(test::pdfPageSize(file), QStringLiteral("595 x 842"));

    // Without the panel the remembered settings print again, to the same file.
    QFile::remove(file);
    // The file was removed just before, so finding it again proves that this call printed, and the
    // count of 2 proves that no panel was shown.
    ASSERT_TRUE(window.printView(false));
    EXPECT_EQ(panels, 2);
    // The page of a found word counts from 0 as well, so 2 is the third page.
    EXPECT_EQ(test::pdfWord(test::pdfWords(file), QStringLiteral("Dritte")).page, 2);

    ClGraphic::forgetPrintSettings();
    EXPECT_FALSE(ClGraphic::hasPrintSettings());
}

// "Seite einrichten" drops what the last print chose: the next print goes
// to the printer set up there, and is remembered in its turn.
TEST_F(GraphicTest, ThePageLayoutDropsTheRememberedSettingsAndItsPrinterPrints)
{
    ClGraphic window;
    window.setData(rows, QStringLiteral("Liste"), false, geometry);
    const QString chosen = dir.filePath(QStringLiteral("gewaehlt.pdf"));
    const QString setUp = dir.filePath(QStringLiteral("eingerichtet.pdf"));
    ClGraphic::setPrintPanel([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        return true;
    });
    ASSERT_TRUE(window.print());
    QFile::remove(chosen);

    // This printer belongs to the application and outlives the test, which is why its file name
    // and format are put back at the end.
    QPrinter *shared = theApp->printInfo();
    shared->setOutputFormat(QPrinter::PdfFormat);
    shared->setOutputFileName(setUp);
    // runPageLayout waits in a modal dialog, so whatever accepts it has to be in place before the
    // call.
    test::ModalDriver accept([](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
    theApp->runPageLayout();
    EXPECT_TRUE(accept.acted());
    EXPECT_TRUE(g.paperChosen);

    ASSERT_TRUE(window.printView(false));
    // Accepting the layout raised the flag and the print lowers it again, so the printer set up
    // there is taken over once.
    EXPECT_FALSE(g.paperChosen);
    EXPECT_EQ(test::pdfPageCount(setUp), 3);
    // A file under this name would mean that the settings of the earlier print were still in use.
    EXPECT_FALSE(QFile::exists(chosen));
    QFile::remove(setUp);
    ASSERT_TRUE(window.printView(false)); // remembered now
    EXPECT_EQ(test::pdfPageCount(setUp), 3);
    shared->setOutputFileName(QString());
    shared->setOutputFormat(QPrinter::NativeFormat);
}

TEST_F(GraphicTest, SavePdfWritesThePagesWithTheirLetterheads)
{
    const QString head = dir.filePath(QStringLiteral("kopf.pdf"));
    writeLetterhead(head);
    ClGraphic window;
    window.setData(rows, QStringLiteral("Rechnung"), true, geometry, Letterheads{head, {}});
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_EQ(window.savePDF(file), QString());
    EXPECT_EQ(test::pdfPageCount(file), 3);
    // The folder "nicht" does not exist; the failure comes back as a message in the return value,
    // where success gives an empty string.
    EXPECT_TRUE(
        window.savePDF(dir.filePath(QStringLiteral("nicht/da.pdf"))).contains(QStringLiteral("nicht vorhanden")));
}

} // namespace
} // namespace orv
