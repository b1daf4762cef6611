/*
 * Exercises the text view, outline, drop zone, scroll view, list table, cell delegate and image
 * view one by one, without a main window. Key tests send events straight to a widget and, where it
 * has a controller, read the calls recorded there. Drawing tests render the same content twice,
 * once by Qt's own means and once by the program's, and demand equal pixels. Where a message box
 * or file dialog is due, the answer is set up before the call that opens it.
 */
#include "framework/ui/ClDragDropView.h"
#include "framework/ui/ClMyImageView.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/ClOutlineView.h"
#include "framework/ui/ClScrollView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/RichTextDelegate.h"
#include "framework/ui/TableController.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace orv;

namespace {

// Writes one word for each noted call in the order received, so a test can compare a whole key
// sequence at once; singleClick and print leave no trace.
struct Recorder : TableController {
    QStringList calls;
    bool editor = false;
    void newEntry(QObject *) override { calls << QStringLiteral("new"); }
    void editEntry(QObject *) override { calls << QStringLiteral("edit"); }
    void takeEntry(QObject *) override { calls << QStringLiteral("take"); }
    void deleteEntry(QObject *) override { calls << QStringLiteral("delete"); }
    void filter_all(QObject *) override { calls << QStringLiteral("all"); }
    void doubleClick(QObject *) override { calls << QStringLiteral("double"); }
    void singleClick(QMouseEvent *) override {}
    void print(QObject *) override {}
    bool characterKey(QChar c) override
    {
        calls << QString(c);
        return true;
    }
    bool isEditor() const override { return editor; }
};

QStringList titles(QMenu *menu)
{
    QStringList t;
    for (QAction *a : menu->actions())
        t << a->text();
    return t;
}

} // namespace

TEST(TextView, ContextMenuItemsAndAttributes)
{
    test::FakeClock clock;
    ClMyTextView view;
    std::unique_ptr<QMenu> menu(view.menuForEvent());
    EXPECT_EQ(titles(menu.get()).at(4), QStringLiteral("Datum einfügen"));
    EXPECT_EQ(titles(menu.get()).at(5), QStringLiteral("Attribute löschen"));
    EXPECT_FALSE(titles(menu.get()).contains(QStringLiteral("Sichern")));
    view.addItems = true;
    // The menu is built anew on each call, which is how addItems takes effect; reset() frees the
    // first one.
    menu.reset(view.menuForEvent());
    EXPECT_EQ(titles(menu.get()).at(6), QStringLiteral("Sichern"));
    EXPECT_EQ(titles(menu.get()).at(7), QStringLiteral("Sichern unter ..."));

    view.setHtml(QStringLiteral("<b>fett</b> und <i>schräg</i>"));
    {
        test::TestPrompter prompter;
        // Nothing is selected after setHtml, so deleteAttri only shows this message and leaves the
        // bold text as it is.
        prompter.expect(QStringLiteral("Es ist kein Bereich markiert!"), QStringLiteral("OK"));
        view.deleteAttri();
    }
    // charFormat() describes the character before the position, so boldAt(2) looks at the e of
    // "fett".
    auto boldAt = [&view](int pos) {
        QTextCursor c(view.document());
        c.setPosition(pos);
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(boldAt(2));
    view.selectAll();
    view.deleteAttri();
    EXPECT_FALSE(boldAt(2));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("fett und schräg"));

    view.clear();
    view.insertDate();
    // The day comes from FakeClock, not from the system; otherwise this text would change daily.
    EXPECT_EQ(view.toPlainText(), QStringLiteral("02.03.26: "));
}

TEST(TextView, EnterTakesTheTextOnlyInTheEditor)
{
    Recorder editor;
    ClMyTextView view;
    // The controller is held by plain pointer, so it is declared before the view and outlives it.
    view.myController = &editor;
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(editor.calls.isEmpty());
    editor.editor = true;
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("take")});
}

TEST(OutlineView, SendsTheListKeys)
{
    Recorder list;
    QStandardItemModel model(3, 1);
    ClOutlineView view;
    view.setModel(&model);
    view.myController = &list;
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("k"));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(list.calls, (QStringList{QStringLiteral("all"), QStringLiteral("edit"), QStringLiteral("k"),
                                       QStringLiteral("delete")}));
}

TEST(DragDropView, DroppedFilesBecomeAttachments)
{
    ClDragDropView zone;
    QPushButton button;
    zone.setAnhangButton(&button);
    QList<QUrl> received;
    // The sink returns the new total, which the zone puts on the button: 2 received plus 1 makes
    // "3 Anhänge".
    zone.setFileSink([&received](const QList<QUrl> &files) {
        received += files;
        return received.size() + 1; // one attachment was there before
    });
    // A web address is not a local file: the drop is refused, and the button keeps its empty text.
    EXPECT_FALSE(zone.performDrop({QUrl(QStringLiteral("https://example.org/a.pdf"))}));
    EXPECT_EQ(button.text(), QString());
    EXPECT_TRUE(zone.performDrop(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))}));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(button.text(), QStringLiteral("3 Anhänge"));
    EXPECT_FALSE(zone.highlighted());
}

TEST(ScrollView, ArrowsScrollTwoLines)
{
    ClScrollView view;
    // setWidget takes ownership, so content needs no delete. Its 3000 pixels of height in a view
    // of 200 give the keys room to scroll.
    auto *content = new QWidget;
    content->resize(400, 3000);
    view.setWidget(content);
    view.resize(200, 200);
    QScrollBar *v = view.verticalScrollBar();
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(v->value(), 60);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
}

// The list delegate draws a plain one-line cell itself; it must look as the
// style draws it: eliding, alignment, colours, backgrounds, selection,
// umlauts.
TEST(RichTextDelegate, PlainCellsLookAsTheStyleDrawsThem)
{
    QStandardItemModel model(4, 3);
    const QStringList texts{QStringLiteral("Müller & Söhne GmbH"), QStringLiteral("12.345,67"),
                            QStringLiteral("Ein sehr langer Name, der in keine Spalte passt, gekürzt")};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            auto *item = new QStandardItem(texts.at(column) + QString::number(row));
            if (column == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Row 2 has red text and no background of its own, so the alternating colour shows;
            // row 1 is selected later, over the colour of column 2.
            if (row == 2)
                item->setForeground(QColor(Qt::red));
            if (column == 2 && row != 2) // a column's colour, and on the selected row
                item->setBackground(QColor(255, 250, 205));
            model.setItem(row, column, item);
        }
    // Each shot builds a new view, so drawing results carried from one picture to the next can
    // only be kept in the delegate.
    const auto shot = [&model](QAbstractItemDelegate *delegate) {
        QTableView view;
        view.setWordWrap(true);
        view.setAlternatingRowColors(true);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().lineSpacing() + 2); // one line, as the lists
        view.resize(420, 160);
        view.setColumnWidth(0, 170);
        view.setColumnWidth(1, 80);
        view.setColumnWidth(2, 120);
        view.selectionModel()->select(model.index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return view.viewport()->grab().toImage();
    };
    QStyledItemDelegate styled;
    RichTextDelegate ours;
    const QImage expected = shot(&styled);
    const QImage drawn = shot(&ours);
    ASSERT_EQ(expected.size(), drawn.size());
    EXPECT_TRUE(expected == drawn);
    // Painted again, from the lines shaped before; then with texts that
    // changed under the same cells, and with more
    // texts than the delegate keeps lines of.
    EXPECT_TRUE(shot(&ours) == drawn);
    // Lines kept by cell instead of by text would still show the old words here.
    model.item(0, 0)->setText(QStringLiteral("Jürgen Krüger"));
    model.item(3, 2)->setText(texts.at(0));
    model.item(1, 1)->setText(QStringLiteral("12.345,68"));
    EXPECT_TRUE(shot(&ours) == shot(&styled));
    // Twelve new texts a round, 60 * 12 = 720 in all; cell (3, 2) in round 5 reads "Zeile 5/11 ä".
    for (int round = 0; round < 60; ++round) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                model.item(row, column)->setText(QStringLiteral("Zeile %1/%2 ä").arg(round).arg(row * 3 + column));
        shot(&ours);
    }
    EXPECT_TRUE(shot(&ours) == shot(&styled));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            model.item(row, column)->setText(texts.at(column) + QString::number(row));
    EXPECT_TRUE(shot(&ours) == drawn);
}

// The list table draws its grid itself; it must give the pixels the table's
// own grid pen gives, whatever part of the table is painted: scrolled both
// ways, a column hidden or moved, fewer rows than room, a row selected,
// right to left, and parts of the area painted alone.
TEST(TableGrid, LooksAsTheTableDrawsIt)
{
    using Arrange = std::function<void(ClTableView &, QStandardItemModel &)>;
    const std::vector<std::pair<const char *, Arrange>> cases{
        {"plain", [](ClTableView &, QStandardItemModel &) {}},
        {"scrolled", [](ClTableView &v, QStandardItemModel &) {
             v.verticalScrollBar()->setValue(7);
             v.horizontalScrollBar()->setValue(55);
         }},
        {"column hidden and moved", [](ClTableView &v, QStandardItemModel &) {
             // moveSection takes visual positions: the last column goes to the front, giving 4, 0,
             // 1 (hidden), 2, 3, so the order on screen is not the model's.
             v.setColumnHidden(1, true);
             v.horizontalHeader()->moveSection(4, 0);
         }},
        {"few rows", [](ClTableView &v, QStandardItemModel &m) {
             // Of 40 rows, rows 6 to 39 are removed and row 3 is hidden, so five remain to be
             // seen.
             v.setRowHidden(3, true);
             m.removeRows(6, 34);
         }},
        {"selected", [](ClTableView &v, QStandardItemModel &m) {
             v.selectionModel()->select(m.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }},
        {"right to left", [](ClTableView &v, QStandardItemModel &) { v.setLayoutDirection(Qt::RightToLeft); }},
    };
    const QRegion whole(QRect(0, 0, 4000, 4000));
    // Two separate pieces; the second reaches down to y 269, past the view's height of 260, so it
    // is also cut off by the edge.
    const QRegion parts = QRegion(QRect(13, 9, 120, 47)) + QRegion(QRect(180, 70, 37, 200));
    for (const auto &[name, arrange] : cases) {
        SCOPED_TRACE(name);
        // Model and view are new for every shot, since arrange may remove rows or move columns.
        const auto shot = [&arrange](bool tableDrawsGrid, const QRegion &region) {
            QStandardItemModel model(40, 5);
            for (int row = 0; row < 40; ++row)
                for (int column = 0; column < 5; ++column)
                    model.setItem(row, column, new QStandardItem(QStringLiteral("Zelle %1/%2").arg(row).arg(column)));
            ClTableView view;
            // A solid grid style hands the grid to the table's own pen; left alone, the class
            // draws it.
            if (tableDrawsGrid)
                view.setGridStyle(Qt::SolidLine);
            view.setModel(&model);
            view.setFont();
            view.resize(380, 260);
            // 70, 79, 88, 97 and 106 make 440, more than the 380 of the view, so there is
            // something to scroll sideways.
            for (int column = 0; column < 5; ++column)
                view.setColumnWidth(column, 70 + 9 * column);
            arrange(view, model);
            QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            // Magenta stays wherever nothing is painted, so a pixel left out by one side alone
            // shows up in the comparison.
            image.fill(Qt::magenta);
            view.viewport()->render(&image, QPoint(), region);
            return image;
        };
        EXPECT_TRUE(shot(false, whole) == shot(true, whole));
        EXPECT_TRUE(shot(false, parts) == shot(true, parts));
    }
}

// "Bild laden" offers only kinds of picture the image readers take (no PDF),
// and a file they cannot read after all is said rather than dropped.
TEST(ImageView, OffersWhatCanBeReadAndSaysWhatCannot)
{
    const QStringList types = ClMyImageView::readablePictureTypes();
    EXPECT_FALSE(types.contains(QStringLiteral("pdf")));
    EXPECT_TRUE(types.contains(QStringLiteral("png")));
    for (const QString &type : types)
        EXPECT_TRUE(QImageReader::supportedImageFormats().contains(type.toLatin1())) << type.toStdString();

    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("Kaputt.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name has a readable type but the content is no image, so the failure comes only on
    // reading it.
    file.write("kein Bild");
    file.close();
    test::TestPrompter boxes;
    boxes.expect(QStringLiteral("Das Bild „Kaputt.png“ kann nicht gelesen werden."), QStringLiteral("OK"));
    QStringList offered;
    // Set up before loadImage, which blocks in the dialog; the driver notes the filters while it
    // is open, then picks the broken file.
    test::ModalDriver panel([&](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w))
            offered = dialog->nameFilters();
        test::ModalDriver::chooseFile(w, broken);
    });
    ClMyImageView view;
    view.loadImage();
    // Without this, a dialog that never opened would leave offered empty and the pdf check would
    // pass by itself.
    EXPECT_TRUE(panel.acted());
    EXPECT_FALSE(offered.join(u' ').contains(QStringLiteral("pdf"))) << offered.join(u' ').toStdString();
    EXPECT_TRUE(view.image().isNull());
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
