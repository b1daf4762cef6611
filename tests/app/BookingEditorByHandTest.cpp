// Bookings typed by hand into the journal's editor of the demo firm, as a
// user types them: an impossible booking from an account to itself is
// refused, a net amount whose gross is beyond the limit too, Escape asks before it throws typed changes away, and a booking
// dated into the next year takes that year's first free number while the
// numbers start anew each year.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

QLineEdit *bookingField(QWidget *w, const char *name)
{
    auto *f = w->findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

void typeOver(QLineEdit *field, const QString &text, Qt::Key end)
{
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, end);
}

class BookingEditorByHand : public AppTest {
protected:
    ClBuchungList *openJournal()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
        return visibleWindow<ClBuchungList>();
    }
    // The money account shown first in the editor's money table: its number.
    static QString firstMoneyAccountNr(QWidget *editor)
    {
        const QString shown = editor->findChild<QLabel *>(QStringLiteral("aktVonKontoTxt"))->text();
        return shown.section(u' ', 0, 0);
    }
};

} // namespace

// A booking from an account to itself is refused wherever the account is
// typed: into a new booking, and into a document's booking opened from the
// journal.
TEST_F(BookingEditorByHand, ABookingFromAnAccountToItselfIsRefused)
{
    // A document's booking: the invoice issued and booked at output.
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    ASSERT_EQ(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), false, 1).size(), 1);
    ClBuchung &store = *ClBuchung::adr4c();
    ASSERT_EQ(store.count(), 1);
    ASSERT_NE(store.buch(0).b_faktLink(), 0);
    const qint32 documentsCounter = store.buch(0).gegenLinkNew();
    setDicStr(store.buchDic(0), QStringLiteral("Name"), QStringLiteral("Rechnung"));
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    for (const bool documents : {false, true}) {
        SCOPED_TRACE(documents ? "a document's booking" : "a new booking");
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Geldkonto und Gegenkonto sind dasselbe Konto"), QStringLiteral("OK"));
        bool stayedOpen = false;
        ModalDriver editor([&stayedOpen, documents](QWidget *w) {
            if (!documents)
                typeOver(bookingField(w, "bezeichnungField"), QStringLiteral("Bank an Bank"), Qt::Key_Tab);
            // The money account's own number typed as the counter account: a transfer to itself.
            typeOver(bookingField(w, "nachKontoNr"), firstMoneyAccountNr(w), Qt::Key_Tab);
            if (!documents)
                typeOver(bookingField(w, "bruttoField"), QStringLiteral("100"), Qt::Key_Tab);
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
            const QPointer<QWidget> dialog(w);
            stayedOpen = dialog && dialog->isVisible();
            if (stayedOpen)
                ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        if (documents)
            doubleClickRow(journal->listView(), int(rowNamed(journal, QStringLiteral("Rechnung"))));
        else
            clickToolbar(journal, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted());
        EXPECT_TRUE(stayedOpen) << "the booking to the same account was taken";
        EXPECT_LT(rowNamed(journal, QStringLiteral("Bank an Bank")), 0);
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(store.buch(0).gegenLinkNew(), documentsCounter);
}

// The net amount typed into a booking keeps to the limit of an amount as
// the gross one does: at 19 % the gross of 999.999.999,99 net is beyond it.
TEST_F(BookingEditorByHand, TheNetAmountKeepsToTheLimitOfTheGross)
{
    TestPrompter boxes;
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    boxes.expect(QStringLiteral("außerhalb des erlaubten Bereichs"), QStringLiteral("OK"));
    QString gross;
    ModalDriver editor([&gross](QWidget *w) {
        typeOver(bookingField(w, "bezeichnungField"), QStringLiteral("Riesig"), Qt::Key_Tab);
        // The revenue at 19 %, by its number.
        typeOver(bookingField(w, "nachKontoNr"), QStringLiteral("8400"), Qt::Key_Tab);
        typeOver(bookingField(w, "bruttoField"), QStringLiteral("119"), Qt::Key_Tab);
        typeOver(bookingField(w, "nettoField"), QStringLiteral("999.999.999,99"), Qt::Key_Tab);
        gross = bookingField(w, "bruttoField")->text();
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    EXPECT_EQ(gross, QStringLiteral("119,00"));
    EXPECT_EQ(boxes.pendingSteps(), 0);
    const qsizetype row = rowNamed(journal, QStringLiteral("Riesig"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(ClBuchung::adr4c()->buch(journal->recordIndexOfRow(row)).wert_brutto(), 11900);
}

// What was typed last is booked: a gross passed through its net field with
// Tab stays as typed, a net typed over gives its gross. By hand at 19 %:
// 1.234,50 is net 1.037,39, whose gross is 1.234,49; 1,03 is net 0,87,
// whose gross is 1,04; 119,00 is net 100,00 either way.
TEST_F(BookingEditorByHand, TheAmountTypedLastIsBooked)
{
    TestPrompter boxes;
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    const struct {
        const char *name;
        const char *gross;
        const char *net; // null: Tab passes through the net field
        const char *shownNet;
        Amount booked;
    } cases[] = {
        {"Papier A", "1234,50", nullptr, "1037,39", 123450},
        {"Papier B", "1,03", nullptr, "0,87", 103},
        {"Papier C", "119", nullptr, "100,00", 11900},
        {"Papier D", "1234,50", "1037,39", "1037,39", 123449},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString shownNet, shownGross;
        ModalDriver editor([&](QWidget *w) {
            typeOver(bookingField(w, "bezeichnungField"), QString::fromUtf8(c.name), Qt::Key_Tab);
            // The revenue at 19 %, by its number.
            typeOver(bookingField(w, "nachKontoNr"), QStringLiteral("8400"), Qt::Key_Tab);
            typeOver(bookingField(w, "bruttoField"), QString::fromUtf8(c.gross), Qt::Key_Tab);
            QLineEdit *net = bookingField(w, "nettoField");
            EXPECT_TRUE(net->hasFocus()) << "Tab leads from the gross to the net field";
            if (c.net) {
                QTest::keyClick(net, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(net, QString::fromUtf8(c.net));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            shownNet = net->text();
            shownGross = bookingField(w, "bruttoField")->text();
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        clickToolbar(journal, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted());
        EXPECT_EQ(shownNet, QString::fromUtf8(c.shownNet));
        EXPECT_EQ(shownGross, amountText(c.booked));
        const qsizetype row = rowNamed(journal, QString::fromUtf8(c.name));
        ASSERT_GE(row, 0);
        EXPECT_EQ(ClBuchung::adr4c()->buch(journal->recordIndexOfRow(row)).wert_brutto(), c.booked);
    }
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
}

// Escape throws typed changes away only when the user says so: "Abbrechen"
// keeps the editor open, "Nicht sichern" leaves the booking as it was,
// "Sichern" keeps the change; an unchanged editor closes without a word.
TEST_F(BookingEditorByHand, EscapeAsksBeforeAChangeIsLost)
{
    TestPrompter boxes;
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    ModalDriver first([](QWidget *w) {
        typeOver(bookingField(w, "bezeichnungField"), QStringLiteral("Papier"), Qt::Key_Tab);
        typeOver(bookingField(w, "bruttoField"), QStringLiteral("11,90"), Qt::Key_Return);
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(first.acted());
    const qsizetype row = rowNamed(journal, QStringLiteral("Papier"));
    ASSERT_GE(row, 0);
    const qint64 index = journal->recordIndexOfRow(row);
    ClBuchung &store = *ClBuchung::adr4c();

    const struct {
        const char *answer; // none: the editor was left unchanged
        Amount stored;
    } cases[] = {{"Nicht sichern", 1190}, {"Sichern", 2380}, {nullptr, 2380}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "unverändert");
        if (c.answer) {
            boxes.expect(QStringLiteral("Datensatz wurde geändert"), QStringLiteral("Abbrechen"));
            boxes.expect(QStringLiteral("Datensatz wurde geändert"), QString::fromUtf8(c.answer));
        }
        bool openAfterCancel = false, closed = false;
        ModalDriver editor([&](QWidget *w) {
            if (c.answer) {
                typeOver(bookingField(w, "bruttoField"), QStringLiteral("23,80"), Qt::Key_Tab);
                QTest::keyClick(w, Qt::Key_Escape);
                openAfterCancel = w->isVisible();
            }
            const QPointer<QWidget> dialog(w);
            QTest::keyClick(w, Qt::Key_Escape);
            closed = !dialog || !dialog->isVisible();
        });
        doubleClickRow(journal->listView(), int(rowNamed(journal, QStringLiteral("Papier"))));
        ASSERT_TRUE(editor.acted());
        if (c.answer) {
            EXPECT_TRUE(openAfterCancel) << "\"Abbrechen\" closed the editor";
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(store.buch(index).wert_brutto(), c.stored);
    }
    EXPECT_EQ(boxes.pendingSteps(), 0);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
}

// Typed in December, dated 02.01. of the next year: with the numbers
// starting anew each year the booking takes the first free number of its
// own year, shown as soon as the date is typed.
TEST_F(BookingEditorByHand, ABookingDatedIntoTheNextYearTakesThatYearsNumber)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("BuchNr1NewYear"), true);
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    ClBuchung &store = *ClBuchung::adr4c();
    // A booking of this year first, so that the next one is proposed another number.
    ModalDriver december([](QWidget *w) {
        typeOver(bookingField(w, "bezeichnungField"), QStringLiteral("Dezember"), Qt::Key_Tab);
        typeOver(bookingField(w, "bruttoField"), QStringLiteral("10"), Qt::Key_Return);
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(december.acted());
    ASSERT_GE(rowNamed(journal, QStringLiteral("Dezember")), 0);
    QString proposed, shown;
    int nextYear = 0;
    qint32 expected = 0;
    ModalDriver editor([&](QWidget *w) {
        auto *date = w->findChild<ClMyDatePicker *>(QStringLiteral("buchDate"));
        ASSERT_NE(date, nullptr);
        nextYear = yearOfDayNumber(date->dayNumber()) + 1;
        expected = store.nextFreeBuchNr(nextYear);
        proposed = bookingField(w, "buchNrField")->text();
        typeOver(bookingField(w, "bezeichnungField"), QStringLiteral("Neujahr"), Qt::Key_Tab);
        auto *text = date->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        QApplication::setActiveWindow(w);
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(date, QStringLiteral("02.01.%1").arg(nextYear));
        QTest::keyClick(date, Qt::Key_Tab);
        shown = bookingField(w, "buchNrField")->text();
        typeOver(bookingField(w, "bruttoField"), QStringLiteral("50"), Qt::Key_Tab);
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(journal, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted());
    ASSERT_NE(proposed, QString::number(expected)) << "the test needs another number in the old year";
    EXPECT_EQ(shown, QString::number(expected));
    const qsizetype row = rowNamed(journal, QStringLiteral("Neujahr"));
    ASSERT_GE(row, 0);
    const BuchStruct &b = store.buch(journal->recordIndexOfRow(row));
    EXPECT_EQ(yearOfDayNumber(b.date()), nextYear);
    EXPECT_EQ(b.buch_nr(), expected);
}

// Dates typed as offices type them, into the booking editor's date field
// after Strg+A or clicked into over its sections: with points, or six and
// eight digits without. The booking keeps the day typed; a text that is no
// date is refused quoting it as typed and naming the forms taken, and the
// field keeps its date.
TEST_F(BookingEditorByHand, DatesAreTypedAsOfficesTypeThem)
{
    enum class Start { SelectAll, Clicked };
    const struct {
        const char *what;
        Start start;
        const char *typed;
        QDate stored;        // invalid: refused
        const char *refusal; // the start of the box
    } cases[] = {
        {"Strg+A, TTMMJJ", Start::SelectAll, "010226", QDate(2026, 2, 1), nullptr},
        {"Strg+A, TTMMJJJJ", Start::SelectAll, "01022026", QDate(2026, 2, 1), nullptr},
        {"Strg+A, points", Start::SelectAll, "3.11.26", QDate(2026, 11, 3), nullptr},
        {"clicked, TTMMJJ", Start::Clicked, "010226", QDate(2026, 2, 1), nullptr},
        {"clicked, TTMMJJJJ", Start::Clicked, "15112026", QDate(2026, 11, 15), nullptr},
        {"Strg+A, a sign", Start::SelectAll, "+3", {}, "„+3“ ist kein Datum."},
        {"clicked, a sign", Start::Clicked, "+3", {}, "„+3“ ist kein Datum."},
        {"clicked, a sign after digits", Start::Clicked, "12+3", {}, "„12+3“ ist kein Datum."},
        {"Strg+A, no such day", Start::SelectAll, "310226", {}, "„310226“ ist kein Tag des Kalenders."},
    };
    ClBuchungList *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    const QDate before(2026, 10, 17);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Datum %1").arg(++n);
        TestPrompter boxes;
        if (c.refusal)
            boxes.expect(QString::fromUtf8(c.refusal), QStringLiteral("OK"));
        QDate kept;
        ModalDriver editor([&](QWidget *w) {
            typeOver(bookingField(w, "bezeichnungField"), name, Qt::Key_Tab);
            typeOver(bookingField(w, "bruttoField"), QStringLiteral("10"), Qt::Key_Tab);
            auto *date = w->findChild<ClMyDatePicker *>(QStringLiteral("buchDate"));
            ASSERT_NE(date, nullptr);
            date->setDate(before);
            auto *text = date->findChild<QLineEdit *>();
            QApplication::setActiveWindow(w);
            if (c.start == Start::Clicked) {
                QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
            } else {
                // Coming into the field selects its day once the focus has
                // arrived; Strg+A comes after that.
                date->setFocus();
                EXPECT_TRUE(QTest::qWaitFor([date] { return date->hasFocus(); }));
                QCoreApplication::processEvents();
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
                EXPECT_EQ(text->selectedText(), text->text()) << "Strg+A did not select the date";
            }
            QCoreApplication::processEvents();
            QTest::keyClicks(date, QString::fromUtf8(c.typed));
            QTest::keyClick(date, Qt::Key_Tab);
            kept = date->date();
            ModalDriver::clickButton(w, QString::fromLatin1(c.refusal ? "cancelButton" : "okButton"));
        });
        clickToolbar(journal, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted());
        EXPECT_EQ(boxes.pendingSteps(), 0);
        EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
        if (c.refusal) {
            EXPECT_EQ(kept, before) << "the refused text changed the date";
            ASSERT_FALSE(boxes.shown().isEmpty());
            EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral("TTMMJJ")))
                << qPrintable(boxes.shown().first().rawText);
            EXPECT_LT(rowNamed(journal, name), 0);
            continue;
        }
        const qsizetype row = rowNamed(journal, name);
        ASSERT_GE(row, 0) << "the booking was not kept";
        const BuchStruct &b = ClBuchung::adr4c()->buch(journal->recordIndexOfRow(row));
        EXPECT_EQ(QDate(yearOfDayNumber(b.date()), monthOfDayNumber(b.date()), dayOfDayNumber(b.date())), c.stored);
    }
}
