// The document window driven headless: its rows, the format menu, row
// activation by position, the display switches, the clipboard, and rows
// painted where the PDF puts them.

#include "documents/ui/ClFormular.h"
#include "core/time/TimeBase.h"
#include "articles/ArtikelRecord.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/FormularRowModel.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>

namespace orv::test {
namespace {

// Drives one document window against the store and records of the base fixture. A test acts
// through the window's methods, menu actions and buttons, then reads the result back from the
// printed rows, the document's record or the calls caught by the hooks. The window, the hooks and
// the store share state, so a test that changes a record must let the window rebuild or reread
// before it checks the display. The model tester runs alongside and aborts on any breach of the
// item model's rules.
class ClFormularTest : public FormularTest {
protected:
    ClFormularTest()
    {
        formularHooks() = {};
        window = std::make_unique<ClFormular>(&store());
        // The tester is attached while no document is set yet, so the model changes made by the
        // first setF_pos are checked too.
        tester = std::make_unique<QAbstractItemModelTester>(window->outlineView()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        window->setF_pos(invoice);
    }
    ~ClFormularTest() override
    {
        // The tester watches the window's model and so goes first. The hooks are cleared last,
        // when no window is left to call them, because their lambdas hold references to a test's
        // local variables.
        tester.reset();
        window.reset();
        formularHooks() = {};
    }
    QString rowText(int row) const { return window->outlineView()->model()->index(row, 0).data().toString(); }
    // Finds the first row of kind '>', which is a document line, or gives -1 when there is none.
    // Tests use the result directly as a row number, so the fixture's invoice must have at least
    // one line.
    int lineRow() const
    {
        for (int r = 0; r < window->printData().size(); ++r)
            if (window->printData()[r].kind == u'>')
                return r;
        return -1;
    }

    std::unique_ptr<ClFormular> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ClFormularTest, ShowsTheDocumentsRowsAndTitle)
{
    EXPECT_EQ(window->printData().size(), 33);
    EXPECT_EQ(rowText(1), QStringLiteral("Anna Meier"));
    // Qt keeps the "[*]" placeholder for the modified mark in the title text, so it is taken out
    // before comparing.
    EXPECT_EQ(window->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Rechnung (Entwurf) an Anna Meier"));
    // The document's dictionary holds the open window itself under this key. Closing must remove
    // the entry, or the document would still count as open.
    EXPECT_EQ(dicObject(store().faktDic(invoice), QStringLiteral("OpenDialog")).toObject(), window.get());
    // Kinds 12 and 13 are shown but cannot be chosen.
    auto *kinds = qobject_cast<QStandardItemModel *>(window->formArtPopup->model());
    // The popup's model has one item per kind at the index of the kind's number, so the kind
    // constants serve as item index and as current index below.
    ASSERT_NE(kinds, nullptr);
    EXPECT_TRUE(kinds->item(kVorabrechnung)->isEnabled());
    EXPECT_FALSE(kinds->item(kFormArt13)->isEnabled());
    EXPECT_EQ(window->formArtPopup->currentIndex(), kRechnung);
    window->close();
    EXPECT_FALSE(store().faktDic(invoice).contains(QStringLiteral("OpenDialog")));
}

TEST_F(ClFormularTest, TheFormatMenuNumbersByPositionAndSetsTheFormat)
{
    const Array formats = dicArray(store().baseDic(), QStringLiteral("FormularFormatArray"));
    // This handle refers to the list inside the base dictionary, so clearing and appending here
    // changes what setFormatMenu reads.
    formats.clear();
    for (const auto &[link, name, deleted] :
         {std::tuple{3, "Alt", true}, std::tuple{5, "Standard", false}, std::tuple{6, "Briefbogen", false}}) {
        const Dict f = Dict::make();
        setDicLong(f, QStringLiteral("Link"), link);
        setDicStr(f, QStringLiteral("Name"), QString::fromUtf8(name));
        setDicBool(f, QStringLiteral("Deleted"), deleted);
        formats.append(Value(f));
    }
    window->setFormatMenu();
    QStringList titles;
    QAction *briefbogen = nullptr;
    for (QAction *a : window->formatMenu->actions()) {
        titles << a->text();
        // Each action carries the format's link as its data. The number in its title is only a
        // position and would not identify the format.
        if (a->data().toLongLong() == 6)
            briefbogen = a;
    }
    // The deleted format gets no entry but keeps its place in the count: "Standard" is second in
    // the array and so becomes "2 Standard", although its link is 5. Only the first two titles are
    // compared, so further menu entries do not matter.
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("2 Standard"), QStringLiteral("3 Briefbogen")}));
    ASSERT_NE(briefbogen, nullptr);
    briefbogen->trigger();
    EXPECT_EQ(dicLong(store().faktDic(invoice), QStringLiteral("FormatLink")), 6);
    // The row text shows that the rows were built again with the new link, not just that the
    // record changed.
    EXPECT_EQ(rowText(2), QStringLiteral("Format 6"));
    EXPECT_TRUE(window->isWindowModified());
    // The title carries the place where the window shows it.
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("[*]"))) << qPrintable(window->windowTitle());
}

TEST_F(ClFormularTest, RowActivationByKindAndPosition)
{
    QStringList calls;
    formularHooks().editLine = [&](qint64, qint64 line) { calls << QStringLiteral("zeile %1").arg(line); };
    formularHooks().editAdress = [&](qint64, qint64, qint64) { calls << QStringLiteral("adresse"); };
    formularHooks().editLayout = [&](const QString &, const AttrString &, qint64, int) {
        calls << QStringLiteral("layout");
    };
    formularHooks().editZusatztext = [&](qint64, bool above) {
        calls << (above ? QStringLiteral("oben") : QStringLiteral("unten"));
    };
    struct Case {
        int row;
        double x;
        QString call;
    };
    // The rows at 199 and 201 pin the border near x = 200: on row 16 the left side opens the
    // address and the right side the header editor. Row 13 at the same x opens the layout instead,
    // so both the row and the position decide.
    const QList<Case> cases{
        {lineRow(), 300, QStringLiteral("zeile 0")},
        {lineRow() + 1, 300, QStringLiteral("unten")}, // the 'D' row after the lines
        {16, 199, QStringLiteral("adresse")},
        {16, 201, QStringLiteral("kopf")},
        {13, 201, QStringLiteral("layout")},
        {20, 10, QStringLiteral("kopf")},
    };
    for (const Case &c : cases) {
        calls.clear();
        const int before = builds;
        // The header editor is modal: it is seen and cancelled.
        std::unique_ptr<ModalDriver> header;
        // The driver must exist before editRow, which does not return until the modal editor is
        // closed. Another kind of modal would be cancelled as well but leave no entry in calls, so
        // the comparison below would fail.
        if (c.call == QStringLiteral("kopf"))
            header = std::make_unique<ModalDriver>([&calls](QWidget *modal) {
                if (qobject_cast<ClEditFaktur *>(modal))
                    calls << QStringLiteral("kopf");
                ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
            });
        window->editRow(c.row, c.x);
        EXPECT_EQ(calls, QStringList{c.call}) << c.row << " " << c.x;
        // Rows are rebuilt after every action but the format text.
        EXPECT_EQ(builds > before, c.call != QStringLiteral("layout")) << c.row;
    }
}

TEST_F(ClFormularTest, ThePaymentPopupSetsTheMethodAndItsSwitches)
{
    addZahlart(1, 14, 7, 200);
    addZahlart(2, 30);
    window->setF_pos(invoice);
    window->setF_pos(invoice); // filled twice: the two fixed items stay last
    QComboBox *popup = window->zahlartMenu;
    // Two methods and two fixed items make four. If the second setF_pos added to the popup instead
    // of refilling it, the count would be higher.
    ASSERT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->itemText(3), QStringLiteral("Zahlungsarten bearbeiten …"));
    window->changeZahlart(1);
    EXPECT_EQ(store().fakt(invoice).fZahlartLink(), 1);
    EXPECT_TRUE(store().fakt(invoice).flag(kSkonto));
    EXPECT_TRUE(window->showSkontoBut->isChecked());
    // Method 2 was added without the extra values given to method 1, so choosing it has to clear
    // the flag that method 1 set.
    window->changeZahlart(2);
    EXPECT_FALSE(store().fakt(invoice).flag(kSkonto));
}

TEST_F(ClFormularTest, DisplaySwitchesSetTheirFlags)
{
    window->showCur2But->trigger(); // on: the second currency, so not Euro
    EXPECT_FALSE(store().fakt(invoice).flag(kEuro));
    window->showNettoBut->trigger();
    EXPECT_TRUE(store().fakt(invoice).flag(kNetto));
    // Switching it off first fixes the starting state, so that trigger() surely turns it on. In
    // Qt, setChecked does not emit triggered, so a handler on that signal runs only for the next
    // line.
    window->showMitgliederBut->setChecked(false);
    window->showMitgliederBut->trigger(); // on again: members shown
    EXPECT_FALSE(store().fakt(invoice).flag(kNoChilds));
    // Sets the buttons again from the record's flags. The currency switch runs opposite to its
    // flag: it is checked while kEuro is off.
    window->setCheckboxes();
    EXPECT_TRUE(window->showCur2But->isChecked());
    EXPECT_TRUE(window->showNettoBut->isChecked());
}

TEST_F(ClFormularTest, CopyPutsTheDocumentTextOnTheClipboard)
{
    window->copy();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Beratung  1.234,56"))) << text.toStdString();
}

TEST_F(ClFormularTest, TheInfoLineSumsTheSelectedLines)
{
    const int line = lineRow();
    window->outlineView()->selectionModel()->select(window->outlineView()->model()->index(line, 0),
                                                    QItemSelectionModel::Select);
    // Row 0 is not a document line, yet it counts as marked: the info line must say 2 while only
    // one line adds to the sum.
    window->outlineView()->selectionModel()->select(window->outlineView()->model()->index(0, 0),
                                                    QItemSelectionModel::Select);
    EXPECT_TRUE(window->infoLine().startsWith(QStringLiteral("Markiert: 2  Summe: ")))
        << window->infoLine().toStdString();
    EXPECT_EQ(window->marked, 2);
    EXPECT_FALSE(window->infoLine().contains(QStringLiteral("Dienstleistung")));

    // A purchase order sums what its lines cost to buy.
    const Dict lineDic = dicArray(store().faktDic(invoice), line::kLines).at(0).toDict();
    setDicLong(lineDic, line::kEkNetto, 40000);
    store().fakt(invoice).setFStatus(kBestellung);
    const Amount cost = lineEkNetto(lineDic, true, dicLongLong(lineDic, line::kAnzahl));
    // A cost of zero would make the comparison below prove nothing about the purchase price.
    ASSERT_NE(cost, 0);
    EXPECT_TRUE(window->infoLine().contains(QStringLiteral("Summe: ") + amountText(cost, currencySymbol(true), true)))
        << window->infoLine().toStdString();
    EXPECT_FALSE(window->infoLine().contains(QStringLiteral("1.234,56"))) << window->infoLine().toStdString();
    store().fakt(invoice).setFStatus(kRechnung);

    // Service articles on the document add their quantity in pieces.
    fakturOutputHooks().buildRows = [](OutputState &o, qint64 fPos) {
        const int result = standInRows(o, fPos);
        o.doc.serviceQuantity = 250;
        return result;
    };
    window->calcDisp();
    EXPECT_TRUE(window->infoLine().endsWith(QStringLiteral("% Dienstleistung: 2,5")))
        << window->infoLine().toStdString();
}

// A supplier who sells in other units (a box of two for one of ours): the
// profit counts the purchase price divided by the supplier's unit factor.
TEST_F(ClFormularTest, TheInfoLinesProfitTakesTheSuppliersUnitFactor)
{
    const Dict lineDic = dicArray(store().faktDic(invoice), line::kLines).at(0).toDict();
    setDicLong(lineDic, line::kArtklLink, 5);
    setDicLong(lineDic, line::kEkNetto, 40000);
    const Dict supplierRow = Dict::make();
    setDicDouble(supplierRow, artkey::kLiefFaktor, 2.0);
    const Dict article = Dict::make();
    dicArray(article, artkey::kLiefArray).append(Value(supplierRow));
    // Position 0 selects the one supplier row added above, whose factor is 2.0.
    setDicLong(article, artkey::kAktLiefPos, 0);
    store().articles.articleForLink = [article](qint64 link, const QString &) { return link == 5 ? article : Dict(); };
    window->outlineView()->selectionModel()->select(window->outlineView()->model()->index(lineRow(), 0),
                                                    QItemSelectionModel::Select);

    const Amount sale = lineAmount(lineDic, store().fakt(invoice), store().faktDic(invoice), true);
    // Dividing by 2 applies the supplier's factor by hand. The percentage is the profit's share of
    // the sale, without decimals: a sale of 1000 with a cost of 400 after the division gives 600 *
    // 100 / 1000 = 60.
    const Amount cost = lineEkNetto(lineDic, true, dicLongLong(lineDic, line::kAnzahl)) / 2;
    const QString symbol = currencySymbol(true);
    EXPECT_TRUE(window->infoLine().contains(QStringLiteral("Summe: %1  Gewinn: %2 = %3%")
                                                .arg(amountText(sale, symbol, true), amountText(sale - cost, symbol, true))
                                                .arg(double(sale - cost) * 100.0 / double(sale), 0, 'f', 0)))
        << window->infoLine().toStdString();
    store().articles.articleForLink = nullptr;
}

TEST_F(ClFormularTest, PaintedRowsStandWhereThePdfPutsThem)
{
    // The window draws from x = 10; the PDF from the left margin. The
    // amount's right edge lies 80 columns further in both.
    window->resize(700, 900);
    // The window has to be shown and scrolled to the row before visualRect gives a rectangle that
    // can be grabbed.
    window->show();
    const int row = lineRow();
    window->outlineView()->scrollTo(window->outlineView()->model()->index(row, 0));
    const QRect cell = window->outlineView()->visualRect(window->outlineView()->model()->index(row, 0));
    const QImage image = window->outlineView()->viewport()->grab(cell).toImage();
    // Searches the grabbed row for the dark pixel furthest to the right, which is where the amount
    // ends. Lighter edge pixels from font smoothing, with a gray value of 128 or more, are passed
    // over.
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                rightmost = std::max(rightmost, x);
    // Turns the pixel's right edge into window units and takes off the drawing origin. At a device
    // pixel ratio of 2, a last dark pixel at 979 gives 980 / 2 - 10 = 480.
    const double painted = double(rightmost + 1) / image.devicePixelRatio() - 10.0;

    ASSERT_EQ(outputFaktur(store(), invoice, FormOutputMode::InvoiceOnly, BatchPosition::Single, window.get()), 0);
    // The file name is put together after the output, from the number and date the record then
    // holds. The year is cut to two digits and padded, so 2005 becomes "05".
    const QList<PdfWord> words = pdfWords(
        pdfFolder() + QStringLiteral("Rechnung Nr.%1-%2 an Anna Meier.pdf")
                          .arg(store().fakt(invoice).fRech_nr())
                          .arg(yearOfDayNumber(store().fakt(invoice).dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0')));
    // Taking off the 20 mm left margin makes the PDF position comparable with the painted one.
    const double printed = pdfWord(words, QStringLiteral("1.234,56")).xMax - 20 * kPointsPerMm;
    EXPECT_NEAR(painted, printed, 1.5);
    // 480 points are the 80 columns at 6 points each. This check ties the PDF to a fixed place, so
    // both outputs cannot drift together unnoticed.
    EXPECT_NEAR(printed, 480.0, 0.6);
}

} // namespace
} // namespace orv::test
