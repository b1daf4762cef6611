// A line name longer than the default format's column, on the demo firm:
// typed into the line editor, it prints whole over several lines in the
// document's rows, its text mail and its PDF, with the line's values and the
// document's totals once; lines broken over a page keep their numbers and
// carry-overs, and a purchase order carries over what its pages show in
// either view.

#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClEditArtikelAnzahl.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/FakturOutput.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// 100 characters: more than the column holds on one line.
const QString kLongName = QStringLiteral("Satteltasche wasserdicht mit Reflektorstreifen, Schnellverschluss, "
                                         "Schultergurt und Innentasche blau");

// The default format's line rows put the name at column 17 and the line
// number right-aligned at column 3.
constexpr double kNameColumn = 17.0;
constexpr double kNumberColumn = 3.0;

bool printsLine(const RowRecord &r) { return r.kind == u'>' || r.kind == u'?' || r.kind == u'@'; }

const PrintItem *itemPlacedAt(const RowRecord &r, VarPlacement placement, double x)
{
    for (const PrintItem &item : r.items)
        if (item.placement == placement && item.x == x)
            return &item;
    return nullptr;
}

// The printed lines of the name of the document's line at that position.
QStringList namePieces(const PrintData &rows, qint64 position)
{
    QStringList pieces;
    for (const RowRecord &r : rows)
        if (r.kind == u'>' && r.objectIndex == position)
            if (const PrintItem *name = itemPlacedAt(r, VarPlacement::Column, kNameColumn))
                pieces << name->text.text;
    return pieces;
}

// Everything printed beside the lines (head, totals, VAT, payment terms).
QStringList rowsBesideLines(const PrintData &rows)
{
    QStringList texts;
    for (const RowRecord &r : rows) {
        if (printsLine(r))
            continue;
        QString text;
        for (const PrintItem &item : r.items)
            text += item.text.text;
        texts << text;
    }
    return texts;
}

// The page of each line's first row.
QHash<qint64, qint64> pagesOfLines(const PrintData &rows)
{
    QHash<qint64, qint64> linePage;
    for (const RowRecord &r : rows)
        if (r.kind == u'>' && !linePage.contains(r.objectIndex))
            linePage.insert(r.objectIndex, r.page);
    return linePage;
}

// The amount of every carry-over row ("Übertrag"), footers and headers in
// their order, each beside the number of lines whose amounts stand on the
// pages before it.
QList<std::pair<qint64, QString>> carryOvers(const PrintData &rows)
{
    const QHash<qint64, qint64> linePage = pagesOfLines(rows);
    QList<std::pair<qint64, QString>> carries;
    for (const RowRecord &r : rows) {
        if (r.items.size() < 2 || r.items.at(0).text.text != QStringLiteral("Übertrag"))
            continue;
        const bool footer = carries.size() % 2 == 0;
        const qint64 lastPage = footer ? r.page : r.page - 1;
        qint64 linesBefore = 0;
        for (auto it = linePage.cbegin(); it != linePage.cend(); ++it)
            linesBefore += it.value() <= lastPage;
        carries.append({linesBefore, r.items.at(1).text.text});
    }
    return carries;
}

int rowOfFirstLine(ClFormular *window)
{
    for (int r = 0; r < window->printData().size(); ++r)
        if (window->printData()[r].kind == u'>')
            return r;
    return -1;
}

class LongLineNamesTest : public AppTest {
protected:
    // The line's name typed into the line editor a double-click on its row opens.
    void typeLineName(ClFormular *window, int row, const QString &name)
    {
        ModalDriver typeName([&name](QWidget *modal) {
            auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
            ASSERT_NE(editor, nullptr) << "the double-click opened no line editor";
            QApplication::setActiveWindow(editor);
            editor->bezeichnungField->setFocus();
            QWidget *field = QApplication::focusWidget();
            ASSERT_EQ(field, editor->bezeichnungField);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, name);
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        doubleClickRow(window->outlineView(), row);
        settle();
        EXPECT_TRUE(typeName.acted());
    }
    // Builds the document's rows as its window, preview and PDF do.
    PrintData rowsOf(qint64 index)
    {
        OutputState o;
        EXPECT_EQ(buildFakturRows(o, index, 1.0), 0);
        return o.printData;
    }
    // The document's lines: `shortOnes` lines with the demo line's own name,
    // then `longOnes` with the long name, each a copy of the demo line.
    void setLines(qint64 index, const Dict &model, int shortOnes, int longOnes, const QString &shortName)
    {
        const Array lines = dicArray(ClFaktur::adr4c()->faktDic(index), line::kLines);
        lines.clear();
        for (int i = 0; i < shortOnes + longOnes; ++i) {
            const Dict l = deepCopyDictionary(model);
            setDicStr(l, line::kBezeich, i < shortOnes ? shortName : kLongName);
            lines.append(Value(l));
        }
    }
};

} // namespace

TEST_F(LongLineNamesTest, ALongLineNameTypedInTheLineEditorPrintsWholeWithTheSameTotals)
{
    ClFaktur &docs = *ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    // A short name typed the same way first: the rows and totals to keep.
    {
        TestPrompter boxes; // any box fails the test
        typeLineName(window, rowOfFirstLine(window), QStringLiteral("Satteltasche"));
    }
    ASSERT_EQ(namePieces(window->printData(), 0), QStringList{QStringLiteral("Satteltasche")});
    const QString besideBefore = rowsBesideLines(window->printData()).join(u'\n');
    const qint64 grossBefore = docs.fakt(invoice).fSum_brutto();

    {
        TestPrompter boxes;
        typeLineName(window, rowOfFirstLine(window), kLongName);
    }
    const Dict l = dicArray(docs.faktDic(invoice), line::kLines).at(0).toDict();
    ASSERT_EQ(dicString(l, line::kBezeich), kLongName) << "the line editor keeps the whole name";

    const QStringList pieces = namePieces(window->printData(), 0);
    ASSERT_GE(pieces.size(), 3) << qPrintable(pieces.join(u'|'));
    EXPECT_EQ(pieces.join(u' '), kLongName);
    qsizetype withPrices = 0;
    for (const RowRecord &r : window->printData())
        if (r.kind == u'>' && r.objectIndex == 0)
            withPrices += r.items.size() > 1;
    EXPECT_EQ(withPrices, 1) << "number, quantity, prices and total stand on the line's first row only";
    EXPECT_EQ(rowsBesideLines(window->printData()).join(u'\n'), besideBefore);
    EXPECT_EQ(docs.fakt(invoice).fSum_brutto(), grossBefore);

    // The text mail and the PDF written with it show every line of the name.
    MailRecorder mailProgram;
    issueFromActionMenu(window, QStringLiteral("emailText"));
    ASSERT_EQ(mailProgram.mails.size(), 1);
    const QStringList body = mailProgram.mails.first().join(u'\n').split(u'\n');
    for (const QString &piece : pieces) {
        bool inColumn = false;
        for (const QString &line : body)
            inColumn = inColumn || line.mid(qsizetype(kNameColumn), piece.size()) == piece;
        EXPECT_TRUE(inColumn) << qPrintable(piece) << "\n" << qPrintable(body.join(u'\n'));
    }
    const QStringList pdfs = QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = pdfLayoutText(QDir(firmState.pdfFolder).filePath(pdfs.first()));
    for (const QString &piece : pieces)
        EXPECT_TRUE(pdf.contains(piece)) << qPrintable(piece) << "\n" << qPrintable(pdf);
    window->close();
}

TEST_F(LongLineNamesTest, LinesBrokenOverAPageKeepTheirNumbersTotalsAndCarryOvers)
{
    TestPrompter boxes;
    ClFaktur &docs = *ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    const Dict model = deepCopyDictionary(dicArray(docs.faktDic(invoice), line::kLines).at(0).toDict());
    const QString shortName = dicString(model, line::kBezeich);
    constexpr int kLines = 30;

    // The same lines with short names: the totals to keep.
    setLines(invoice, model, kLines, 0, shortName);
    const QStringList shortTotals = rowsBesideLines(rowsOf(invoice)).filter(QStringLiteral("Gesamtbetrag"));
    const qint64 gross = docs.fakt(invoice).fSum_brutto();
    ASSERT_FALSE(shortTotals.isEmpty());
    ASSERT_EQ(gross % kLines, 0);
    const qint64 lineTotal = gross / kLines;

    // A few short lines first shift the long ones until one of them is
    // broken by the page end.
    PrintData rows;
    int shortOnes = 0;
    const auto straddles = [](const PrintData &placed) {
        QHash<qint64, qint64> firstPage;
        for (const RowRecord &r : placed)
            if (r.kind == u'>') {
                if (!firstPage.contains(r.objectIndex))
                    firstPage.insert(r.objectIndex, r.page);
                else if (firstPage.value(r.objectIndex) != r.page)
                    return true;
            }
        return false;
    };
    for (; shortOnes < 4; ++shortOnes) {
        setLines(invoice, model, shortOnes, kLines - shortOnes, shortName);
        rows = rowsOf(invoice);
        if (straddles(rows))
            break;
    }
    ASSERT_LT(shortOnes, 4) << "no line was broken by a page end";

    EXPECT_EQ(docs.fakt(invoice).fSum_brutto(), gross);
    EXPECT_EQ(rowsBesideLines(rows).filter(QStringLiteral("Gesamtbetrag")), shortTotals);
    QList<qint64> numbers;
    for (const RowRecord &r : rows)
        if (r.kind == u'>')
            if (const PrintItem *number = itemPlacedAt(r, VarPlacement::RightColumn, kNumberColumn))
                numbers << number->text.text.toLongLong();
    QList<qint64> expected;
    for (qint64 n = 1; n <= kLines; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected) << "each line numbered once, in order, across the pages";
    for (qint64 i = shortOnes; i < kLines; ++i)
        EXPECT_EQ(namePieces(rows, i).join(u' '), kLongName) << "line " << i;

    // Each carry-over counts the lines whose amounts stand on the pages before it.
    const QList<std::pair<qint64, QString>> carries = carryOvers(rows);
    for (const auto &[linesBefore, printed] : carries)
        EXPECT_EQ(printed.toStdString(), amountText(linesBefore * lineTotal, QString(), true).toStdString())
            << linesBefore << " lines before";
    EXPECT_GE(carries.size(), 2);
}

// A purchase order adds up the rows it prints, in either view: a page
// carries over the amounts of the pages before it, and the total is the
// sum of its rows. By hand, a line of 1 x 5,40 net is 6,43 gross a piece
// (x 1,19, rounded): k lines before a page break carry k x 6,43 in the
// gross view and k x 5,40 in the net view; 50 lines print 50 x 6,43 =
// 321,50 gross (net 270,17 taken out at 19 %), or 50 x 5,40 = 270,00 net
// (gross 321,30).
TEST_F(LongLineNamesTest, APurchaseOrderCarriesOverWhatItsPagesShowInEitherView)
{
    TestPrompter boxes;
    ClFaktur &docs = *ClFaktur::adr4c();
    ClFormular *order = newDocument(QStringLiteral("newFaktur8"), QStringLiteral("Papier"));
    ASSERT_NE(order, nullptr);
    takeArticle(QStringLiteral("1000"));
    ModalDriver typeLine([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
        ASSERT_NE(editor, nullptr) << "the double-click opened no line editor";
        QApplication::setActiveWindow(editor);
        for (const auto &[field, text] : {std::pair{editor->anzahlField, "1"}, {editor->ekField, "5,40"}}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(text));
            QTest::keyClick(field, Qt::Key_Tab);
        }
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    doubleClickRow(order->outlineView(), rowOfFirstLine(order));
    settle();
    ASSERT_TRUE(typeLine.acted());
    const qint64 index = order->f_pos();
    const Dict model = deepCopyDictionary(dicArray(docs.faktDic(index), line::kLines).at(0).toDict());
    constexpr int kLines = 50;
    setLines(index, model, kLines, 0, dicString(model, line::kBezeich));

    const struct {
        bool net;
        Amount line, sumNet, sumGross;
        const char *total;
    } views[] = {{false, 643, 27017, 32150, "321,50"}, {true, 540, 27000, 32130, "270,00"}};
    for (const auto &view : views) {
        SCOPED_TRACE(view.net ? "net view" : "gross view");
        if (docs.fakt(index).flag(kNetto) != view.net)
            chooseWindowMenu(order, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
        settle();
        ASSERT_EQ(docs.fakt(index).flag(kNetto), view.net);
        const PrintData rows = rowsOf(index);
        EXPECT_EQ(docs.fakt(index).fSum_netto(), view.sumNet);
        EXPECT_EQ(docs.fakt(index).fSum_brutto(), view.sumGross);
        const QStringList totals = rowsBesideLines(rows).filter(QString::fromLatin1(view.total));
        EXPECT_FALSE(totals.isEmpty()) << qPrintable(rowsBesideLines(rows).join(u'\n'));
        const QList<std::pair<qint64, QString>> carries = carryOvers(rows);
        ASSERT_GE(carries.size(), 2) << "the lines fill more than one page";
        for (const auto &[linesBefore, printed] : carries)
            EXPECT_EQ(printed.toStdString(), amountText(linesBefore * view.line, QString(), true).toStdString())
                << linesBefore << " lines before";
    }
    order->close();
    settle();
}
