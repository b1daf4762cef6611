// The line editor driven through its fields under the offscreen platform:
// quantities with days, the price lock, VAT changes, the interest line,
// typed amounts, and what OK and Cancel leave in the document, its rows,
// its totals and the stock.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/ui/ClEditArtikelAnzahl.h"
#include "documents/ui/ClFormular.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace orv::test {
namespace {

// Adds the article "Lampe" at 119,00, or 95,20 from 5 pieces, to the fixture's invoice and opens
// that invoice in a window. Most tests insert a line, call prepare on an editor that is never
// shown, type into its fields and end with ok or cancel. The others let the store or the window
// open the modal editor and drive it from a timer.
class LineEditorTest : public FormularTest {
protected:
    LineEditorTest()
    {
        useRealArticleStore();
        formularHooks() = {};
        // Connects the store with the modal editor, for the tests that insert with openEditor set;
        // the destructor takes the connection out again.
        installLineEditor(&store(), nullptr);
        lampe = article(QStringLiteral("Lampe"), 11900);
        setVkPreis(lampe, 1, 9520);
        setVkAnzahl(lampe, 1, 500); // from 5 pieces
        setDicLong(lampe, artkey::kBestand, 1000);
        setDicLong(lampe, artkey::kSollMan, 200);
        window = std::make_unique<ClFormular>(&store());
        window->setF_pos(invoice);
        store().raiseView(window.get());
        editor = std::make_unique<ClEditArtikelAnzahl>(&store());
    }
    ~LineEditorTest() override
    {
        // Editor and window both work on the store, so they go before its callbacks are reset.
        editor.reset();
        window.reset();
        formularHooks() = {};
        store().openLineEditor = nullptr;
        store().articles = FakturArticles();
    }

    static Dict article(const QString &name, Amount gross, qint64 kind = 0)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kBezeich, name);
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicBool(a, artkey::kEuro, true);
        setDicLong(a, artkey::kType, kind);
        setVkPreis(a, 0, gross);
        setEkPreis(a, 0, 0, 5000);
        return a;
    }
    // Returns the index of the new line. The request keeps its defaults, so no modal editor opens
    // and the test can prepare its own.
    qint64 insert(const Dict &a, qint64 fPos = -1)
    {
        ClFaktur::LineRequest request;
        return store().insertArticleLine(fPos < 0 ? invoice : fPos, a, request);
    }
    // The dictionary is the document's own and not a copy: tests write through it to change the
    // stored line.
    Dict lineAt(qint64 i, qint64 fPos = -1)
    {
        return dicArray(store().faktDic(fPos < 0 ? invoice : fPos), line::kLines).at(i).toDict();
    }
    // Types over the field's text key by key, then ends the edit.
    static void type(QLineEdit *field, const QString &text)
    {
        // Selecting and deleting first makes sure nothing of the old text is left. QLineEdit sends
        // editingFinished only on Return or when it loses the focus, and neither happens here, so
        // the signal is sent by hand.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        Q_EMIT field->editingFinished();
    }
    QString totalRow() const
    {
        // The total is the last row the builder makes. The model joins label and amount without a
        // gap, which gives texts such as "Summe1.353,56".
        const QAbstractItemModel *m = window->outlineView()->model();
        return m->index(m->rowCount() - 1, 0).data().toString();
    }

    Dict lampe;
    std::unique_ptr<ClFormular> window;
    std::unique_ptr<ClEditArtikelAnzahl> editor;
};

TEST_F(LineEditorTest, QuantityWithDaysIsStoredTimesTheDaysAndShownAgain)
{
    const Dict rad = article(QStringLiteral("Leihrad"), 1500, kKindTime);
    const qint64 i = insert(rad);
    ASSERT_TRUE(editor->prepare(invoice, i, 0, false, false));
    // The editor is never shown, so isVisible would be false for its children; isVisibleTo tells
    // whether the box would show along with it.
    EXPECT_TRUE(editor->zeitraumBox->isVisibleTo(editor.get()));
    type(editor->tageField, QStringLiteral("3"));
    type(editor->anzahlField, QStringLiteral("2"));
    editor->ok();
    // 2 pieces for 3 days are stored as 6, that is 600 in hundredths, next to 300 for the days.
    EXPECT_EQ(dicLongLong(lineAt(i), line::kAnzahl), 600);
    EXPECT_EQ(dicLongLong(lineAt(i), line::kTage), 300);
    // A second editor has to divide the days out again, 600 / 3 = 200, or it would show 6 pieces.
    ClEditArtikelAnzahl again(&store());
    ASSERT_TRUE(again.prepare(invoice, i, 0, false, false));
    EXPECT_EQ(again.anzahlField->text(), QStringLiteral("2"));
}

TEST_F(LineEditorTest, ThePriceLockKeepsThePriceWhenTheQuantityChanges)
{
    const qint64 i = insert(lampe);
    ASSERT_TRUE(editor->prepare(invoice, i, 0, false, false));
    EXPECT_EQ(editor->brutto(), 11900);
    // Unlocked: 5 pieces take the scale price.
    type(editor->anzahlField, QStringLiteral("5"));
    // 500 in hundredths just reaches the bound of the second price, so the bound itself counts as
    // reached.
    EXPECT_EQ(editor->brutto(), 9520);
    EXPECT_EQ(editor->bruttoField->text(), QStringLiteral("95,20"));
    // A sale price chosen by hand locks it.
    editor->setVK(0);
    EXPECT_TRUE(editor->manuell());
    type(editor->anzahlField, QStringLiteral("6"));
    // Without the lock 6 pieces would bring back 95,20.
    EXPECT_EQ(editor->brutto(), 11900);
    type(editor->rabattField, QStringLiteral("10"));
    EXPECT_EQ(editor->brutto(), 11900);
    // The discount leaves the gross price alone and shows only in the second field: 119,00 less
    // 11,90 is 107,10.
    EXPECT_EQ(editor->bruttoRabattField->text(), QStringLiteral("107,10"));
    // So does a typed gross price, read from its decimal text.
    type(editor->bruttoField, QStringLiteral("19,99"));
    editor->ok();
    const Dict l = lineAt(i);
    // Going through a double and cutting off would turn 19,99 into 1998 cents, so the exact value
    // matters here.
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 1999);
    EXPECT_EQ(dicLong(l, line::kRabatt), 1000);
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 600);
    EXPECT_TRUE(dicBool(l, line::kManuell));
}

// A field left as it was re-prices nothing: the line's own price, other
// than the article's price for its quantity, stays; a changed value of the
// same field takes the article's price again.
TEST_F(LineEditorTest, OnlyAChangedQuantityDiscountOrCommissionRePricesTheLine)
{
    const Dict rad = article(QStringLiteral("Leihrad"), 1500, kKindTime);
    // At the line's 7 pieces the article would cost 12,00. The line's own 17,00 matches neither
    // article price, so any re-pricing is bound to show.
    setVkPreis(rad, 1, 1200);
    setVkAnzahl(rad, 1, 500);
    const struct {
        const char *field;
        const char *changed; // a new value that re-prices
    } cases[] = {{"anzahlField", "6"}, {"tageField", "2"}, {"rabattField", "5"}, {"provisionField", "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Each field gets a fresh line, so no change made for one field can affect the next.
        const qint64 i = insert(rad);
        const Dict l = lineAt(i);
        // Written into the line before prepare, which loads the fields from it.
        setDicLong(l, line::kAnzahl, 700);
        setDicLong(l, line::kTage, 100);
        setDicLong(l, line::kBrutto, 1700);
        setDicLong(l, line::kRabatt, 200);
        setDicDouble(l, line::kProvProz, 1.5);
        ClEditArtikelAnzahl lineEditor(&store());
        ASSERT_TRUE(lineEditor.prepare(invoice, i, 0, false, false));
        auto *field = lineEditor.findChild<QLineEdit *>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        // Typing the same text again still ends an edit, so the editor has to compare values and
        // must not go by the signal alone.
        type(field, field->text());
        EXPECT_EQ(lineEditor.brutto(), 1700) << "left as it was";
        type(field, QString::fromUtf8(c.changed));
        // Each new value still leaves the quantity above the bound of 5, so the price is 12,00 in
        // all four cases.
        EXPECT_EQ(lineEditor.brutto(), 1200) << "changed";
        lineEditor.cancel();
        store().removeLine(invoice, i);
    }
}

TEST_F(LineEditorTest, AVatChangeKeepsTheNetPriceOfNetArticlesOnly)
{
    struct Case {
        bool netArticle;
        QString net, gross;
    };
    // Starting from 119,00 at 19 %, the net article keeps its net 100,00 and its gross price falls
    // to 107,00. The gross article keeps 119,00, and its net price becomes 119,00 / 1,07 = 111,21.
    for (const Case &c : {Case{true, QStringLiteral("100,00"), QStringLiteral("107,00")},
                          Case{false, QStringLiteral("111,21"), QStringLiteral("119,00")}}) {
        // Set before the insert, so that the new line is made from an article of this kind.
        setDicBool(lampe, artkey::kNetto, c.netArticle);
        const qint64 i = insert(lampe);
        ClEditArtikelAnzahl e(&store());
        ASSERT_TRUE(e.prepare(invoice, i, 0, false, false));
        type(e.bruttoField, QStringLiteral("119,00"));
        e.mwstPopup->setCurrentIndex(1); // 7 %
        // Setting the index from code does not emit the combo box's activated signal, which is
        // reserved for a user's choice; the change is therefore called directly.
        e.changeMwst();
        EXPECT_EQ(e.nettoField->text(), c.net) << c.netArticle;
        EXPECT_EQ(e.bruttoField->text(), c.gross) << c.netArticle;
        e.ok();
        EXPECT_EQ(dicLong(lineAt(i), line::kMwst), 700);
    }
}

TEST_F(LineEditorTest, TheInterestLineOfAReminder)
{
    const qint64 reminder = addDoc(kMahnung);
    store().fakt(reminder).setFlag(kEuro, true);
    // 73 days are a fifth of a year, which gives a round result: 1.000,00 × 9 % × 73 / 365 =
    // 18,00.
    setDicDate(store().faktDic(reminder), QStringLiteral("ValutaDate"), dateOfDayNumber(DayNumber(g.date - 73)));
    // The rate is kept in hundredths of a percent, so 900 is the 9 % named in the line's text.
    setPrefLong(QStringLiteral("VerzugsZins"), 900);
    const Dict zinsen = article(QStringLiteral("Zinsen"), 0);
    const qint64 i = insert(zinsen, reminder);
    ASSERT_TRUE(editor->prepare(reminder, i, 0, false, false));
    EXPECT_TRUE(editor->zinsenButton->isVisibleTo(editor.get()));
    // An interest line offers its own button in place of the period box.
    EXPECT_FALSE(editor->zeitraumBox->isVisibleTo(editor.get()));
    editor->zinsenField->setText(QStringLiteral("1000,00"));
    editor->zinsenButton->click();
    EXPECT_EQ(editor->brutto(), 1800);
    EXPECT_TRUE(editor->bezeichnungField->text().startsWith(QStringLiteral("9% Verzugszinsen vom ")))
        << editor->bezeichnungField->text().toStdString();
    editor->ok();
    EXPECT_EQ(dicLongLong(lineAt(i, reminder), line::kBrutto), 1800);
    // The price now differs from the article's 0, and the lock keeps a later quantity change from
    // replacing it.
    EXPECT_TRUE(dicBool(lineAt(i, reminder), line::kManuell));
}

TEST_F(LineEditorTest, AnInterestLineNeedsAStartDateAndComesOnlyAfterTheDueDay)
{
    // A reminder without invoice or value date, and one due in 14 days.
    const qint64 undated = addDoc(kMahnung);
    const qint64 notYetDue = addDoc(kMahnung);
    // The invoice is dated today, but the value date lies 14 days ahead. The later date has to
    // win, or the message would not come.
    store().fakt(notYetDue).setDateOld(kRechnung, g.date);
    setDicDate(store().faktDic(notYetDue), QStringLiteral("ValutaDate"), dateOfDayNumber(DayNumber(g.date + 14)));
    setPrefLong(QStringLiteral("VerzugsZins"), 900);
    const Dict zinsen = article(QStringLiteral("Zinsen"), 0);
    for (const auto &[reminder, message] :
         {std::pair{undated, "Ohne Rechnungsdatum oder Valutadatum"}, {notYetDue, "noch keine Verzugszinsen"}}) {
        SCOPED_TRACE(message);
        const qint64 i = insert(zinsen, reminder);
        ClEditArtikelAnzahl lineEditor(&store());
        ASSERT_TRUE(lineEditor.prepare(reminder, i, 0, false, false));
        // Text and price are noted before the click, since a refused calculation must leave both
        // as they were.
        const QString text = lineEditor.bezeichnungField->text();
        const Amount price = lineEditor.brutto();
        lineEditor.zinsenField->setText(QStringLiteral("1000,00"));
        TestPrompter boxes;
        boxes.expect(QString::fromUtf8(message), QStringLiteral("OK"));
        lineEditor.zinsenButton->click();
        EXPECT_EQ(lineEditor.bezeichnungField->text(), text);
        EXPECT_EQ(lineEditor.brutto(), price);
        // Counting the 14 days backwards would give a negative price of about 3,45.
        EXPECT_GE(lineEditor.brutto(), 0);
    }
}

TEST_F(LineEditorTest, TheCommissionPriceShownIsThePriceTheDocumentBooks)
{
    // Prices whose commission lies on a half cent or below it, at each rate.
    const struct {
        const char *gross;
        const char *commission;
    } cases[] = {{"29,00", "15"}, {"33,33", "15"}, {"10,01", "7,5"}, {"209,24", "15"}, {"0,99", "33"}};
    // The article's VAT slot varies as well, because rounding between net and gross depends on the
    // rate.
    for (const int slot : {2, 1, 0}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.gross) + " + " + c.commission + " % in slot " + std::to_string(slot));
            const Dict a = article(QStringLiteral("Stuhl"), 1000);
            // Has to precede the insert, as the line is made from the article.
            setDicLong(a, artkey::kMwstIdx, slot);
            const qint64 i = insert(a);
            ClEditArtikelAnzahl lineEditor(&store());
            ASSERT_TRUE(lineEditor.prepare(invoice, i, 0, false, false));
            // The gross price goes in before the commission. Return ends each edit, so the editor
            // has taken one value before the next is typed.
            for (const auto &[field, text] : {std::pair{lineEditor.bruttoField, c.gross},
                                              {lineEditor.provisionField, c.commission}}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QString::fromUtf8(text));
                QTest::keyClick(field, Qt::Key_Return);
            }
            // Read before ok, so it is what the user saw and not a value worked out again while
            // storing.
            const QString shown = lineEditor.bruttoRabattField->text();
            lineEditor.ok();
            // One piece: the document's line total is the unit price.
            EXPECT_EQ(shown, amountText(lineAmount(lineAt(i), store().fakt(invoice), store().faktDic(invoice), false)));
            // Removing the line keeps the cases apart and the invoice at its one line.
            store().removeLine(invoice, i);
        }
    }
}

TEST_F(LineEditorTest, TheArticleEditorsChangesShowInTheLineEditor)
{
    setDicStr(lampe, artkey::kNr, QStringLiteral("L-100"));
    const qint64 i = insert(lampe);
    ASSERT_TRUE(editor->prepare(invoice, i, 0, false, false));
    // This quantity is only in the field and not yet stored; refreshing the article's data must
    // not overwrite it.
    type(editor->anzahlField, QStringLiteral("3"));
    // The article's number and stock changed in its editor, typed there.
    ModalDriver articleEditor([&](QWidget *modal) {
        for (const auto &[name, text] : {std::pair{"artklNrField", "L-200"}, {"istField", "42"}}) {
            auto *field = modal->findChild<QLineEdit *>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(text));
            // Tab moves the focus on, which ends the edit as it would for a user.
            QTest::keyClick(field, Qt::Key_Tab);
        }
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    // Opens the article editor and comes back after the driver has pressed its OK button; number
    // and stock are then expected to be fresh in the line editor.
    editor->findChild<QPushButton *>(QStringLiteral("stammdatenButton"))->click();
    EXPECT_EQ(editor->ArtikelNrTxt->text(), QStringLiteral("Artikelnr.: L-200"));
    EXPECT_EQ(editor->bestandTxt->text(), QStringLiteral("Bestand: 42"));
    EXPECT_EQ(editor->anzahlField->text(), QStringLiteral("3")) << "what was typed stays";
}

TEST_F(LineEditorTest, OkRedrawsRowsAndTotalsAndMovesNoStock)
{
    const qint64 i = insert(lampe);
    // The insert alone is not relied on to redraw, so the starting total is built explicitly.
    window->calcDisp();
    EXPECT_EQ(totalRow(), QStringLiteral("Summe1.353,56")); // 1.234,56 + 119,00
    // Asking for the mark also clears it, so the check at the end sees only the change that OK
    // made.
    store().listChanged();
    ASSERT_TRUE(editor->prepare(invoice, i, 0, false, false));
    type(editor->anzahlField, QStringLiteral("3"));
    editor->ok();
    // Three lamps make 357,00, and with the 1.234,56 of the first line that is 1.591,56.
    EXPECT_EQ(totalRow(), QStringLiteral("Summe1.591,56"));
    // Editing a line's quantity leaves the article's stock at its starting value.
    EXPECT_EQ(dicLongLong(lampe, artkey::kBestand), 1000);
    EXPECT_TRUE(store().listChanged());
}

TEST_F(LineEditorTest, CancelPutsTheSameLineBackAsItWas)
{
    const qint64 i = insert(lampe);
    const Dict l = lineAt(i);
    // The remark is set before prepare, because what the line holds at that moment is what cancel
    // has to bring back.
    setDicStr(l, line::kBemerk, QStringLiteral("vorher"));
    ASSERT_TRUE(editor->prepare(invoice, i, 0, false, false));
    type(editor->anzahlField, QStringLiteral("7"));
    editor->bemerkField->setText(QStringLiteral("nachher"));
    editor->cancel();
    // The very same dictionary must be in the list again and not an equal copy, so that others
    // holding it still hold the document's line.
    EXPECT_TRUE(lineAt(i).same(l));
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 100);
    EXPECT_EQ(dicString(l, line::kBemerk), QStringLiteral("vorher"));
    // The rows also have to return to one lamp, 1.234,56 + 119,00.
    EXPECT_EQ(totalRow(), QStringLiteral("Summe1.353,56"));
}

// Nothing of it stays: not the line, the change, the stock, the totals,
// nor, of a time-based line, the document's period it widened.
TEST_F(LineEditorTest, ANewLineCancelledInTheEditorLeavesNoTrace)
{
    const Dict rental = article(QStringLiteral("Gerüst je Tag"), 5000, line::kTimeBased);
    for (const Dict &taken : {lampe, rental}) {
        // Keeps hold of the document's dictionary, through which the state after the cancelled
        // insert is compared with the one noted here.
        const Dict d = store().faktDic(invoice);
        const qint64 lines = dicArray(d, line::kLines).count();
        const QString changed = dicString(d, QStringLiteral("ChangeTime"));
        // The modal editor on the new line, cancelled as a user would.
        bool shown = false;
        // Queued before the insert, because the insert blocks in the editor's modal loop; the
        // timer fires inside that loop, when the dialog is up.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *e = qobject_cast<ClEditArtikelAnzahl *>(w); e && e->isVisible()) {
                    shown = true;
                    EXPECT_EQ(e->windowTitle(), QStringLiteral(" Artikel übernehmen "));
                    e->cancelButton->click();
                }
        });
        const QString name = dicString(taken, artkey::kBezeich);
        ClFaktur::LineRequest request;
        request.openEditor = true;
        // -1 tells the caller that no line was added.
        EXPECT_EQ(store().insertArticleLine(invoice, taken, request), -1) << qPrintable(name);
        // Proves that the editor really came up; without it an insert that failed early would pass
        // as a cancelled one.
        EXPECT_TRUE(shown) << qPrintable(name);
        EXPECT_EQ(dicArray(d, line::kLines).count(), lines) << qPrintable(name);
        EXPECT_EQ(dicString(d, QStringLiteral("ChangeTime")), changed) << qPrintable(name);
        // The time-based article widens the document's period while the line is there. Both keys
        // were absent before, so they must be absent again and not merely empty.
        EXPECT_FALSE(dicHas(d, QStringLiteral("FaktBeginDate"))) << qPrintable(name);
        EXPECT_FALSE(dicHas(d, QStringLiteral("FaktEndeDate"))) << qPrintable(name);
        EXPECT_EQ(dicLongLong(lampe, artkey::kBestand), 1000);
        EXPECT_EQ(totalRow(), QStringLiteral("Summe1.234,56")) << qPrintable(name);
    }
}

// With the print-job module on, a print-job line opens the calculation
// instead; a new one cancelled there leaves no line.
TEST_F(LineEditorTest, PrintJobLinesOpenTheCalculation)
{
    setPrefBool(QStringLiteral("PramselModul"), true);
    const Dict job = article(QStringLiteral("Flyer A5"), 0, line::kPrintJobOther);
    QList<qint64> opened;
    bool confirm = false;
    // The return value stands for how the user left the calculation: false for cancelled, true for
    // confirmed.
    formularHooks().openKalkulation = [&](qint64 fPos, qint64 index) {
        opened << index;
        EXPECT_EQ(fPos, invoice);
        return confirm;
    };
    const Dict d = store().faktDic(invoice);
    const qint64 lines = dicArray(d, line::kLines).count();
    ClFaktur::LineRequest request;
    request.openEditor = true;
    // The hook was given index 1, the place of the new line, so the line exists while the
    // calculation is open and is taken out again when it is not confirmed.
    EXPECT_EQ(store().insertArticleLine(invoice, job, request), -1);
    EXPECT_EQ(opened, QList<qint64>{lines});
    EXPECT_EQ(dicArray(d, line::kLines).count(), lines);
    confirm = true;
    // Once confirmed, the insert returns the index of the line that stayed.
    EXPECT_EQ(store().insertArticleLine(invoice, job, request), lines);
    EXPECT_EQ(dicArray(d, line::kLines).count(), lines + 1);
    // An ordinary line keeps its editor; with Option a print job gets it too.
    EXPECT_TRUE(opensKalkulation(lineAt(lines)));
    EXPECT_FALSE(opensKalkulation(lineAt(0)));
    // A global flag, so it is set back by hand straight after the check.
    g.optionKey = true;
    EXPECT_FALSE(opensKalkulation(lineAt(lines)));
    g.optionKey = false;
    setPrefBool(QStringLiteral("PramselModul"), false);
    // The line is unchanged; the preference alone decides that it no longer opens the calculation.
    EXPECT_FALSE(opensKalkulation(lineAt(lines)));
}

TEST_F(LineEditorTest, NextStoresTheLineAndGoesOnToTheNext)
{
    insert(lampe);
    insert(lampe);
    int opened = 0;
    // The function queues itself again by reference, so it must outlive the timers; it does, since
    // editRow below returns only after the last editor has closed.
    std::function<void()> step = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<ClEditArtikelAnzahl *>(w); e && e->isVisible()) {
                ++opened;
                // The first editor gets quantity 2 and the second 3, so the stored values show
                // which line each one worked on.
                type(e->anzahlField, QString::number(opened + 1));
                // On the last line there is no next one and the button is hidden, so OK ends the
                // round.
                if (e->nextButton->isVisible()) {
                    e->nextButton->click();
                    QTimer::singleShot(0, step); // the editor on the next line
                } else {
                    e->okButton->click();
                }
                // One step handles one editor, so the search stops at the first visible one.
                return;
            }
    };
    QTimer::singleShot(0, step);
    window->editRow(window->firstRowOfLine(1), 300);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(dicLongLong(lineAt(1), line::kAnzahl), 200);
    EXPECT_EQ(dicLongLong(lineAt(2), line::kAnzahl), 300);
    // The selection has followed the editor to the last line it showed.
    EXPECT_EQ(window->selectedLines(), QList<qint64>{2});
}

TEST_F(LineEditorTest, ALineWithoutArticleIsNotEdited)
{
    // A line that never had an article is refused without a message, whereas a link that leads to
    // no article is refused with one.
    EXPECT_FALSE(editor->prepare(invoice, 0, 0, false, false)); // the fixture's free line
    const qint64 i = insert(lampe);
    setDicLong(lineAt(i), line::kArtklLink, 999999); // its article is gone
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist nicht in der Artikelliste"), QStringLiteral("OK"));
    EXPECT_FALSE(editor->prepare(invoice, i, 0, false, false));
}

} // namespace
} // namespace orv::test
