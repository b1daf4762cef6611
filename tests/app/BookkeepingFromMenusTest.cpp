// A new firm's first documents, made and booked from the menus as a user
// does: an invoice at 7 % and 19 %, a credit note, a purchase order and
// the invoice paid less its cash discount, each booking shown in the
// booking editor and kept with OK; then the journal, the cash balance and
// the figures of the account-group window against figures worked out by
// hand.

#include "articles/ArtikelRecord.h"
#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "bookkeeping/ui/ClProfitList.h"
#include "controller/ClOrVi.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <initializer_list>
#include <utility>

using namespace orv;
using namespace orv::test;

namespace {

class BookkeepingFromMenusTest : public AppTest {
protected:
    // "Erledigen" of the document's window, confirmed; the boxes that
    // follow answered in turn (fragment, answer), the booking editors with
    // the buttons given. What the editors showed, and their days in days.
    QStringList markDone(ClFormular *window, std::initializer_list<std::pair<const char *, const char *>> answers,
                         const QStringList &editors, QList<DayNumber> *days = nullptr)
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        for (const auto &[fragment, answer] : answers)
            boxes.expect(QString::fromUtf8(fragment), QString::fromUtf8(answer));
        BookingEditorsKept kept(editors);
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        EXPECT_EQ(kept.shown.size(), editors.size()) << "booking editors";
        if (days)
            *days = kept.days;
        return kept.shown;
    }
    QStringList markDone(ClFormular *window, std::initializer_list<std::pair<const char *, const char *>> answers,
                         int editors)
    {
        return markDone(window, answers, QStringList(editors, QStringLiteral("okButton")));
    }

    // A figure of the account-group window as it shows it.
    static QString shownFigure(ClProfitList *window, const char *name)
    {
        auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(BookkeepingFromMenusTest, AMonthOfDocumentsBookedThroughTheEditorAddsUpByHand)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ASSERT_EQ(journal.count(), 0) << "a new firm starts with an empty journal";

    // The invoice: the book at 7 % and the paper at 19 %.
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("1000"));
    // One booking per rate, each on its own revenue account: the book
    // 24,90 gross; the paper 4,50 net x 1,19 = 5,355 -> 5,36.
    EXPECT_EQ(joined(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), true, 2)),
              "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 5,36");

    // The credit note of the paper.
    ClFormular *credit = newDocument(QStringLiteral("newFaktur9"), QStringLiteral("Kr"));
    ASSERT_NE(credit, nullptr);
    takeArticle(QStringLiteral("1000"));
    // Money out: the revenue at 19 % and its VAT taken back, no input VAT.
    EXPECT_EQ(joined(issueFromActionMenu(credit, QStringLiteral("nurFaktur"), false, 1)),
              "1000 Kasse -> Erlöse 19 % USt -5,36");

    // The purchase order of paper, booked when it is marked done.
    ClFormular *order = newDocument(QStringLiteral("newFaktur8"), QStringLiteral("Papier"));
    ASSERT_NE(order, nullptr);
    takeArticle(QStringLiteral("1000"));
    // The purchase price 2,80 net x 1,19 = 3,332 -> 3,33.
    EXPECT_EQ(joined(markDone(order, {{"Skonto", "Nein"}, {"Lagerbestand hinzufügen", "Escape"}}, 1)),
              "1000 Kasse -> Wareneingang 19 % Vorsteuer 3,33");

    // The invoice paid less 2 % cash discount: 30,26 x 0,98 = 29,6548 ->
    // 29,65, a discount of 0,61; 24,90 x 2 % = 0,498 -> 0,50 of it on the
    // book, the remaining 0,11 on the paper. The two bookings add up to
    // the amount paid.
    EXPECT_EQ(joined(markDone(invoice, {{"Skonto", "Ja"}}, 2)),
              "1000 Kasse -> Erlöse 7 % USt 24,40 | 1000 Kasse -> Erlöse 19 % USt 5,25");

    QStringList rows;
    for (qint64 i = 0; i < journal.count(); ++i)
        if (!journal.buch(i).deleted())
            rows << amountText(journal.buch(i).wert_brutto());
    EXPECT_EQ(joined(rows), "24,40 | 5,25 | -5,36 | 3,33");
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 kasse = konten.indexOfNumber(1000, false, -1);
    ASSERT_GE(kasse, 0);
    // 24,40 + 5,25 - 5,36 - 3,33
    EXPECT_EQ(amountText(konten.konto(kasse).stand()).toStdString(), "20,96");

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    // VAT: 24,40 / 1,07 = 22,80 net, 1,60 VAT; 5,25 / 1,19 = 4,41 net, 0,84;
    // the credit note -5,36 / 1,19 = -4,50 net, -0,86.
    EXPECT_EQ(shownFigure(profit, "mwst_einText").toStdString(), "1,58");
    // Input VAT: 3,33 / 1,19 = 2,80 net, 0,53.
    EXPECT_EQ(shownFigure(profit, "mwst_ausText").toStdString(), "0,53");
    EXPECT_EQ(shownFigure(profit, "umstText").toStdString(), "1,05");
    // 24,29 revenue less 3,33 expenses, all of it in the cash box.
    EXPECT_EQ(shownFigure(profit, "gewinn").toStdString(), "20,96");
}

// Booked when marked done ("SofortBuchen" 0), after a booking of last
// year was typed into the journal last: the invoice's editors propose the
// cash box, the revenue account of each rate and today, never the old
// booking's day; Cancel on its second editor books nothing of it and
// leaves it open. A credit note after the invoice proposes the revenue
// account of its rate, the amount the other way; a purchase order a
// counter account at its rate.
TEST_F(BookkeepingFromMenusTest, EachKindsProposalAndCancelFromTheMenus)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    ClBuchung &journal = *ClBuchung::adr4c();
    const DayNumber today = todayDayNumber();
    const int lastYear = yearOfDayNumber(today) - 1;
    const DayNumber old = dayNumberOfDate(dateOfDayMonthYear(30, 6, lastYear));

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journalWindow = visibleWindow<ClBuchungList>();
    ASSERT_NE(journalWindow, nullptr);
    {
        TestPrompter boxes;
        ModalDriver editor([lastYear](QWidget *w) {
            auto *booking = qobject_cast<ClEditBuchung *>(w);
            ASSERT_NE(booking, nullptr) << qPrintable(w->objectName());
            ASSERT_TRUE(QTest::qWaitFor([w] {
                QApplication::setActiveWindow(w);
                return w->isActiveWindow();
            }));
            booking->buchDate->setFocus();
            QTest::keyClicks(booking->buchDate, QStringLiteral("30.06.%1").arg(lastYear));
            QTest::keyClick(booking->buchDate, Qt::Key_Tab);
            booking->bruttoField->setFocus();
            QTest::keyClick(booking->bruttoField, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(booking->bruttoField, QStringLiteral("12,50"));
            QTest::keyClick(booking->bruttoField, Qt::Key_Tab);
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        clickToolbar(journalWindow, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted());
    }
    ASSERT_EQ(journal.count(), 1);
    ASSERT_EQ(journal.buch(0).date(), old) << "the day was not taken as typed";
    ASSERT_EQ(journal.lastBuchung.date(), old);

    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("1000"));
    EXPECT_TRUE(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), true, 0).isEmpty());
    const ClFaktur &docs = *controller()->Faktur;
    const char *const invoiceShown = "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 5,36";

    QList<DayNumber> days;
    EXPECT_EQ(joined(markDone(invoice, {{"Skonto", "Nein"}},
                              {QStringLiteral("okButton"), QStringLiteral("cancelButton")}, &days)),
              invoiceShown);
    EXPECT_FALSE(docs.fakt(invoice->f_pos()).flag(kGebucht));
    EXPECT_FALSE(docs.fakt(invoice->f_pos()).flag(kErledigt));
    qint64 live = 0;
    for (qint64 i = 0; i < journal.count(); ++i)
        live += journal.buch(i).deleted() ? 0 : 1;
    EXPECT_EQ(live, 1) << "a cancelled invoice leaves no booking";

    EXPECT_EQ(joined(markDone(invoice, {{"Skonto", "Nein"}}, {QStringLiteral("okButton"), QStringLiteral("okButton")},
                              &days)),
              invoiceShown);
    EXPECT_EQ(days, (QList<DayNumber>{today, today}));
    EXPECT_TRUE(docs.fakt(invoice->f_pos()).flag(kGebucht));
    EXPECT_TRUE(docs.fakt(invoice->f_pos()).flag(kErledigt));

    ClFormular *credit = newDocument(QStringLiteral("newFaktur9"), QStringLiteral("Kr"));
    ASSERT_NE(credit, nullptr);
    takeArticle(QStringLiteral("1000"));
    EXPECT_TRUE(issueFromActionMenu(credit, QStringLiteral("nurFaktur"), false, 0).isEmpty());
    // A credit note prints no cash discount, so none is asked about.
    EXPECT_EQ(joined(markDone(credit, {{"Lagerbestand hinzufügen", "Escape"}},
                              QStringList{QStringLiteral("okButton")}, &days)),
              "1000 Kasse -> Erlöse 19 % USt -5,36");
    EXPECT_EQ(days, QList<DayNumber>{today});

    ClFormular *order = newDocument(QStringLiteral("newFaktur8"), QStringLiteral("Papier"));
    ASSERT_NE(order, nullptr);
    takeArticle(QStringLiteral("1000"));
    EXPECT_EQ(joined(markDone(order, {{"Skonto", "Nein"}, {"Lagerbestand hinzufügen", "Escape"}},
                              QStringList{QStringLiteral("okButton")}, &days)),
              "1000 Kasse -> Wareneingang 19 % Vorsteuer 3,33");
    EXPECT_EQ(days, QList<DayNumber>{today});
}
