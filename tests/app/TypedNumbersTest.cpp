// Amounts typed into the editors of the demo firm as a user types them:
// the field selected with Ctrl+A, the text typed key by key, Return. A
// German number is taken and shown back in the program's form; anything
// else is refused with a message, the field shows its old value again and
// the record keeps it.

#include "articles/ArtikelRecord.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ui/ClAfaList.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "core/money/VatTable.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <functional>
#include <span>

using namespace orv;
using namespace orv::test;

namespace {

struct TypedCase {
    const char *typed;
    const char *shown; // null: refused
    qint64 stored;
    const char *refusal = "ist keine Zahl"; // a part of the message of a refused text
};

// Each case starts from what the one before left.
const TypedCase kAmountCases[] = {
    {"1.234,56", "1234,56", 123456}, {"12.5", nullptr, 0},        {"1234,56", "1234,56", 123456},
    {"119", "119,00", 11900},        {"abc", nullptr, 0},         {"119,5", "119,50", 11950},
    {"-10,00", "-10,00", -1000},     {"1,2,3", nullptr, 0},       {"19 %", "19,00", 1900},
    {"7,", "7,00", 700},
};

// An amount beyond ±999.999.999,99 or with more decimals than hundredths
// is refused, never cut, wrapped or rounded.
const TypedCase kAmountLimitCases[] = {
    {"12345678901234567890", nullptr, 0, "außerhalb des erlaubten Bereichs"},
    {"999.999.999,99", "999999999,99", 99999999999},
    {"1.000.000.000", nullptr, 0, "außerhalb des erlaubten Bereichs"},
    {"-999999999,99", "-999999999,99", -99999999999},
    {"12,345", nullptr, 0, "mehr als zwei Nachkommastellen"},
    {"12,340", "12,34", 1234},
};

QLineEdit *lineEdit(QWidget *w, const char *name)
{
    auto *f = w->findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Selects the field's text with Ctrl+A and types over it, then the key.
void typeInto(QLineEdit *field, const QString &text, Qt::Key end)
{
    // Focus moves (Tab) only in the active window.
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, end);
}

class TypedNumbersTest : public AppTest {
protected:
    // Every case in an editor opened by a double-click on the row named so,
    // typed into the field and ended by Return; stored reads the record.
    static void typeCases(TestPrompter &boxes, ClBase *list, const QString &row, const char *fieldName,
                          const std::function<qint64()> &stored, std::span<const TypedCase> cases = kAmountCases)
    {
        for (const TypedCase &c : cases) {
            SCOPED_TRACE(c.typed);
            const qint64 before = stored();
            if (!c.shown)
                boxes.expect(QString::fromUtf8(c.refusal), QStringLiteral("OK"));
            QString old, shown;
            bool stayedOpen = false;
            ModalDriver editor([&](QWidget *w) {
                QLineEdit *field = lineEdit(w, fieldName);
                old = field->text();
                typeInto(field, QString::fromUtf8(c.typed), Qt::Key_Return);
                const QPointer<QWidget> dialog(w);
                stayedOpen = dialog && dialog->isVisible();
                shown = field->text();
                if (stayedOpen)
                    ModalDriver::clickButton(w, QStringLiteral("okButton"));
            });
            const qsizetype r = rowNamed(list, row);
            ASSERT_GE(r, 0);
            doubleClickRow(list->listView(), int(r));
            ASSERT_TRUE(editor.acted());
            if (c.shown) {
                EXPECT_FALSE(stayedOpen) << "Return did not take the amount";
                EXPECT_EQ(shown, QString::fromUtf8(c.shown));
                EXPECT_EQ(stored(), c.stored);
            } else {
                EXPECT_TRUE(stayedOpen) << "Return closed the editor over a refused amount";
                EXPECT_EQ(shown, old);
                EXPECT_EQ(stored(), before);
            }
        }
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
};

} // namespace

TEST_F(TypedNumbersTest, TheBookingEditorTakesGermanAmounts)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    ModalDriver first([](QWidget *w) {
        typeInto(lineEdit(w, "bezeichnungField"), QStringLiteral("Getippt"), Qt::Key_Tab);
        typeInto(lineEdit(w, "bruttoField"), QStringLiteral("50"), Qt::Key_Return);
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(first.acted());
    ClBuchung &store = *ClBuchung::adr4c();
    const qsizetype row = rowNamed(journal, QStringLiteral("Getippt"));
    ASSERT_GE(row, 0) << "Return did not save the new booking";
    const qint64 index = journal->recordIndexOfRow(row);
    EXPECT_EQ(store.buch(index).wert_brutto(), 5000);
    typeCases(boxes, journal, QStringLiteral("Getippt"), "bruttoField",
              [&store, index] { return qint64(store.buch(index).wert_brutto()); });
    typeCases(boxes, journal, QStringLiteral("Getippt"), "bruttoField",
              [&store, index] { return qint64(store.buch(index).wert_brutto()); }, kAmountLimitCases);
}

TEST_F(TypedNumbersTest, TheAssetEditorTakesGermanAmounts)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openAfa"));
    auto *list = visibleWindow<ClAfaList>();
    ASSERT_NE(list, nullptr);
    ModalDriver editor([](QWidget *w) {
        typeInto(lineEdit(w, "bezeichnungField"), QStringLiteral("Laptop"), Qt::Key_Tab);
        w->findChild<ClMyDatePicker *>(QStringLiteral("kaufDate"))->setDateValue(dateOfDayMonthYear(15, 3, 2024));
        typeInto(lineEdit(w, "nettoField"), QStringLiteral("3.600,00"), Qt::Key_Tab);
        typeInto(lineEdit(w, "jahreField"), QStringLiteral("3"), Qt::Key_Tab);
        ModalDriver::clickButton(w, QStringLiteral("createButton"));
    });
    clickToolbar(list, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    ClAfa &assets = *ClAfa::adr4c();
    ASSERT_EQ(assets.count(), 1);
    EXPECT_EQ(assets.afa(0).nettopreis(), 360000);
    typeCases(boxes, list, QStringLiteral("Laptop"), "nettoField", [&assets] { return qint64(assets.afa(0).nettopreis()); });
}

TEST_F(TypedNumbersTest, TheAccountEditorTakesGermanAmounts)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *konten = visibleWindow<ClKontoList>();
    ASSERT_NE(konten, nullptr);
    konten->setFilter(kKontoFilterGeld);
    ModalDriver editor([](QWidget *w) {
        typeInto(lineEdit(w, "bezeichnungField"), QStringLiteral("Sparkasse"), Qt::Key_Tab);
        typeInto(lineEdit(w, "kontoNrField"), QStringLiteral("1210"), Qt::Key_Tab);
        typeInto(lineEdit(w, "anfangsstandField"), QStringLiteral("2.500"), Qt::Key_Return);
    });
    clickToolbar(konten, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    ClKonto &store = *ClKonto::adr4c();
    const qsizetype row = rowNamed(konten, QStringLiteral("Sparkasse"));
    ASSERT_GE(row, 0);
    const qint64 index = konten->recordIndexOfRow(row);
    EXPECT_EQ(dicLong(store.kontoDic(index), QStringLiteral("Anfang")), 250000);
    typeCases(boxes, konten, QStringLiteral("Sparkasse"), "anfangsstandField",
              [&store, index] { return dicLong(store.kontoDic(index), QStringLiteral("Anfang")); });
}

// The counter account typed by its number brings its VAT rate as choosing
// its row does: rent is booked without input VAT.
TEST_F(AppTest, ATypedCounterAccountSetsItsVatRate)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    const ClKonto &konten = *ClKonto::adr4c();
    qint64 rent = -1;
    for (qint64 i = 0; i < konten.count(); ++i)
        if (konten.konto(i).datev_nr() == 4210 && !konten.konto(i).deleted())
            rent = i;
    ASSERT_GE(rent, 0) << "the demo chart has no account 4210";
    ASSERT_EQ(vatRateOfSlot(konten.konto(rent).umst_satz()), 0);
    QString net;
    ModalDriver editor([&net](QWidget *w) {
        typeInto(lineEdit(w, "bezeichnungField"), QStringLiteral("Miete Januar"), Qt::Key_Tab);
        typeInto(lineEdit(w, "nachKontoNr"), QStringLiteral("4210"), Qt::Key_Tab);
        typeInto(lineEdit(w, "bruttoField"), QStringLiteral("100"), Qt::Key_Tab);
        net = lineEdit(w, "nettoField")->text();
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    EXPECT_EQ(net, QStringLiteral("100,00"));
    const qsizetype row = rowNamed(journal, QStringLiteral("Miete Januar"));
    ASSERT_GE(row, 0);
    const BuchStruct &b = ClBuchung::adr4c()->buch(journal->recordIndexOfRow(row));
    EXPECT_EQ(b.umst(), 0);
    EXPECT_EQ(b.wert_brutto(), 10000);
    EXPECT_EQ(b.gegenLinkNew(), konten.konto(rent).ktoLink());
}

// A full date typed into a date field replaces the whole date, wherever
// the click into the field landed.
TEST_F(AppTest, ADateIsTypedOverInFull)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    DayNumber typed = 0;
    ModalDriver editor([&typed](QWidget *w) {
        typeInto(lineEdit(w, "bezeichnungField"), QStringLiteral("Datum getippt"), Qt::Key_Tab);
        auto *date = w->findChild<ClMyDatePicker *>(QStringLiteral("buchDate"));
        ASSERT_NE(date, nullptr);
        date->setDayNumber(dayNumberOfDate(dateOfDayMonthYear(15, 3, 2026)));
        auto *text = date->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        QApplication::setActiveWindow(w);
        // A click on the year, then the whole date typed.
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(text->width() - 4, text->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(date, QStringLiteral("31.12.2027"));
        QTest::keyClick(date, Qt::Key_Tab);
        typed = date->dayNumber();
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    EXPECT_EQ(typed, dayNumberOfDate(dateOfDayMonthYear(31, 12, 2027)));
}

// The line editor of the demo invoice, typed into as a user types: a
// quantity beyond ±9.999.999,99, a discount beyond 0 to 100 % and more
// decimals than hundredths are refused and the line keeps its value; a
// discount of 2,5 % is taken.
TEST_F(AppTest, TheLineEditorKeepsQuantitiesAndDiscountsToTheirLimits)
{
    TestPrompter boxes;
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    const Dict l = dicArray(ClFaktur::adr4c()->faktDic(invoice), line::kLines).at(0).toDict();
    ASSERT_EQ(dicLongLong(l, line::kAnzahl), 2000);
    const struct {
        const char *field;
        const char *typed;
        const char *refusal; // null: taken
        const QString &key;
        qint64 stored;
    } cases[] = {
        {"anzahlField", "123456789012345678901234567890", "außerhalb des erlaubten Bereichs", line::kAnzahl, 2000},
        {"anzahlField", "10.000.000", "außerhalb des erlaubten Bereichs", line::kAnzahl, 2000},
        {"anzahlField", "1,005", "mehr als zwei Nachkommastellen", line::kAnzahl, 2000},
        {"rabattField", "150", "außerhalb des erlaubten Bereichs", line::kRabatt, 0},
        {"rabattField", "-5", "außerhalb des erlaubten Bereichs", line::kRabatt, 0},
        {"rabattField", "2,5", nullptr, line::kRabatt, 250},
        {"rabattField", "2,555", "mehr als zwei Nachkommastellen", line::kRabatt, 250},
        {"rabattField", "100", nullptr, line::kRabatt, 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        if (c.refusal)
            boxes.expect(QString::fromUtf8(c.refusal), QStringLiteral("OK"));
        ModalDriver editor([&c](QWidget *w) {
            typeInto(lineEdit(w, c.field), QString::fromUtf8(c.typed), Qt::Key_Tab);
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        int row = -1;
        for (int r = 0; r < window->printData().size() && row < 0; ++r)
            if (window->printData()[r].kind == u'>')
                row = r;
        ASSERT_GE(row, 0);
        doubleClickRow(window->outlineView(), row);
        settle();
        ASSERT_TRUE(editor.acted());
        EXPECT_EQ(dicLongLong(l, c.key), c.stored);
    }
    // Quantity and price each within their limits, but not their product:
    // the line is refused at OK and stays as it was.
    boxes.expect(QStringLiteral("Menge mal Preis dieser Zeile liegt außerhalb"), QStringLiteral("OK"));
    bool stayedOpen = false;
    ModalDriver tooMuch([&stayedOpen](QWidget *w) {
        typeInto(lineEdit(w, "bruttoField"), QStringLiteral("999.999.999,99"), Qt::Key_Tab);
        typeInto(lineEdit(w, "anzahlField"), QStringLiteral("2"), Qt::Key_Tab);
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
        const QPointer<QWidget> dialog(w);
        stayedOpen = dialog && dialog->isVisible();
        if (stayedOpen)
            ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
    });
    for (int r = 0; r < window->printData().size(); ++r)
        if (window->printData()[r].kind == u'>') {
            doubleClickRow(window->outlineView(), r);
            break;
        }
    settle();
    ASSERT_TRUE(tooMuch.acted());
    EXPECT_TRUE(stayedOpen) << "a line beyond an amount's limit was taken";
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 2000);
    EXPECT_EQ(boxes.pendingSteps(), 0);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
}

// Select all and type a whole date, or empty the field and type one, or
// click into it and type the whole date over its sections: the field takes
// that date; a day the calendar lacks is refused with a message and the
// field keeps the date it had.
TEST_F(AppTest, ADateIsTypedAfterSelectingAllOrEmptying)
{
    enum class Start { SelectAll, Emptied, Clicked };
    struct Case {
        const char *what;
        Start start;
        QString typed;
        int day, month, year; // expected; the old date where refused
        bool refused;
    };
    const Case cases[] = {
        {"Strg+A, full date", Start::SelectAll, QStringLiteral("15.10.2026"), 15, 10, 2026, false},
        {"emptied, full date", Start::Emptied, QStringLiteral("15.10.2026"), 15, 10, 2026, false},
        {"Strg+A, short year", Start::SelectAll, QStringLiteral("1.3.27"), 1, 3, 2027, false},
        {"Strg+A, impossible day", Start::SelectAll, QStringLiteral("31.02.2026"), 17, 10, 2026, true},
        {"clicked, full date", Start::Clicked, QStringLiteral("15.11.2026"), 15, 11, 2026, false},
        {"clicked, impossible day", Start::Clicked, QStringLiteral("31.02.2026"), 17, 10, 2026, true},
    };
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    for (const Case &c : cases) {
        TestPrompter boxes;
        if (c.refused)
            boxes.expect(c.typed, QStringLiteral("OK"));
        DayNumber taken = 0;
        QString shownWhileTyping;
        ModalDriver editor([&](QWidget *w) {
            auto *date = w->findChild<ClMyDatePicker *>(QStringLiteral("buchDate"));
            ASSERT_NE(date, nullptr);
            date->setDayNumber(dayNumberOfDate(dateOfDayMonthYear(17, 10, 2026)));
            QApplication::setActiveWindow(w);
            auto *text = date->findChild<QLineEdit *>();
            if (c.start == Start::Clicked)
                QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
            else
                date->setFocus();
            QCoreApplication::processEvents();
            if (c.start != Start::Clicked)
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
            if (c.start == Start::Emptied)
                QTest::keyClick(date, Qt::Key_Delete);
            QTest::keyClicks(date, c.typed.left(2));
            // Over the sections the rest of the old date still shows.
            shownWhileTyping = c.start == Start::Clicked ? text->text().left(2) : text->text();
            QTest::keyClicks(date, c.typed.mid(2));
            QTest::keyClick(date, Qt::Key_Tab);
            taken = date->dayNumber();
            ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        clickToolbar(journal, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted()) << c.what;
        EXPECT_EQ(shownWhileTyping, c.typed.left(2)) << c.what << ": the typed digits do not show";
        EXPECT_EQ(taken, dayNumberOfDate(dateOfDayMonthYear(c.day, c.month, c.year))) << c.what;
        EXPECT_EQ(boxes.shown().size(), c.refused ? 1 : 0) << c.what;
        if (c.refused && !boxes.shown().isEmpty()) {
            EXPECT_TRUE(boxes.shown().first().rawText.contains(c.typed)) << c.what;
        }
    }
}

// Closing an article editor by its window while a typo is still in its
// stock field: the typo is refused as leaving the field refuses it, the
// editor stays open with the stock it had, and nothing is saved as 0.
TEST_F(AppTest, ClosingAnEditorWithATypoInANumberFieldRefusesItAndKeepsTheValue)
{
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist keine Zahl"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    const Dict article = list->rowRecord(0);
    const qint64 stock = dicLong(article, artkey::kBestand);
    ASSERT_NE(stock, 0);
    doubleClickRow(list->listView(), 0);
    auto *editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr);
    QLineEdit *field = lineEdit(editor, "istField");
    ASSERT_NE(field, nullptr);
    const QString shown = field->text();
    QApplication::setActiveWindow(editor);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("abc"));
    editor->close();
    EXPECT_TRUE(editor->isVisible()) << "the editor closed over a refused number";
    EXPECT_EQ(field->text(), shown);
    EXPECT_EQ(dicLong(article, artkey::kBestand), stock);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(dicLong(article, artkey::kBestand), stock) << "the typo was saved";
}
