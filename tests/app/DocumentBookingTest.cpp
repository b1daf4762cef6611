// Marking the demo invoice done from its window books it through the
// booking editor, as the firm's start wires it: the editor shows the
// proposed booking (cash box to the revenue account of the rate), Cancel
// leaves the invoice open and unbooked, OK books it into the journal, the
// balances and the VAT payable. A firm paid by bank finds its bank
// proposed, and the demo credit note takes revenue and VAT back.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "controller/ClOrVi.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The demo document with that number, opened in its window.
ClFormular *demoDocument(ClOrVi *controller, qint32 number)
{
    ClFaktur &docs = *controller->Faktur;
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.fakt(i).fFakt_nr() == number)
            return controller->getFormularWindow(i);
    return nullptr;
}

} // namespace

TEST_F(AppTest, MarkingTheDemoInvoiceDoneBooksItThroughTheEditor)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    ClFaktur &docs = *controller()->Faktur;
    qint64 index = -1;
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.fakt(i).fFakt_nr() == 2)
            index = i;
    ASSERT_GE(index, 0);
    ClFormular *w = controller()->getFormularWindow(index);
    ASSERT_NE(w, nullptr);
    ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 before = journal.count();
    const qint64 kasse = konten.indexOfNumber(1000, false, -1);
    ASSERT_GE(kasse, 0);
    const Amount cashBefore = konten.konto(kasse).stand();
    const Amount vatBefore = ClProfit::adr4c()->results.zahllast();

    // "Erledigen", confirmed; the booking editor answered with the button.
    const auto markDone = [this, w](const QString &button) {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        BookingEditorsKept editor(QStringList{button});
        if (button == QStringLiteral("okButton"))
            boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
        chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        EXPECT_EQ(editor.shown.size(), 1);
        return editor.shown.value(0);
    };

    const QString shown = markDone(QStringLiteral("cancelButton"));
    EXPECT_EQ(shown, QStringLiteral("1000 Kasse -> Erlöse 19 % USt 119,00"));
    EXPECT_FALSE(docs.fakt(index).flag(kGebucht));
    EXPECT_FALSE(docs.fakt(index).flag(kErledigt)) << "a cancelled booking stops marking the invoice done";
    qint64 live = 0;
    for (qint64 i = 0; i < journal.count(); ++i)
        live += journal.buch(i).deleted() ? 0 : 1;
    EXPECT_EQ(live, before);

    EXPECT_EQ(markDone(QStringLiteral("okButton")), shown);
    EXPECT_TRUE(docs.fakt(index).flag(kGebucht));
    EXPECT_TRUE(docs.fakt(index).flag(kErledigt));
    EXPECT_EQ(journal.count(), before + 1);
    // Into the cash box; 119,00 at 19 % owe 19,00 VAT when it lies in the period.
    EXPECT_EQ(konten.konto(kasse).stand(), cashBefore + 11900);
    const qint64 booked = journal.searchBuchNr(docs.fakt(index).fBuch_nr(), false, -1, 0);
    ASSERT_GE(booked, 0);
    const DayNumber d = journal.buch(booked).date();
    const bool inPeriod = d >= DayNumber(prefLong(QStringLiteral("TimeStart"), 0)) &&
                          d <= DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
    EXPECT_EQ(ClProfit::adr4c()->results.zahllast(), vatBefore + (inPeriod ? 1900 : 0));
}

// The bank charges typed into the journal last, from the bank: the demo
// invoice marked done proposes the bank and the revenue account at 19 %,
// and so does its credit note, with the amount the other way. By hand:
// invoice 119,00 = 100,00 net + 19,00 VAT, credit note 29,75 = 25,00 net
// + 4,75 VAT: revenue 75,00 net, VAT payable 14,25 (the charges carry
// none); the bank -5,00 + 119,00 - 29,75 = 84,25.
TEST_F(AppTest, TheBankOfTheLastBookingTakesTheDemoInvoiceAndItsCreditNote)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journalWindow = visibleWindow<ClBuchungList>();
    ASSERT_NE(journalWindow, nullptr);
    {
        TestPrompter boxes;
        ModalDriver editor([](QWidget *w) {
            auto *booking = qobject_cast<ClEditBuchung *>(w);
            ASSERT_NE(booking, nullptr) << qPrintable(w->objectName());
            ASSERT_TRUE(QTest::qWaitFor([w] {
                QApplication::setActiveWindow(w);
                return w->isActiveWindow();
            }));
            // The money accounts by number and name: the row of 1200.
            int bank = -1;
            for (int r = 0; r < booking->vonKonto->rowCount(); ++r)
                if (booking->vonKonto->item(r, 0) && booking->vonKonto->item(r, 0)->text() == QStringLiteral("1200"))
                    bank = r;
            ASSERT_GE(bank, 0) << "no bank among the money accounts";
            QTest::mouseClick(booking->vonKonto->viewport(), Qt::LeftButton, {},
                              booking->vonKonto->visualItemRect(booking->vonKonto->item(bank, 0)).center());
            for (const auto &[field, text] :
                 {std::pair{booking->nachKontoNr, "4970"}, std::pair{booking->bruttoField, "5,00"}}) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QString::fromLatin1(text));
                QTest::keyClick(field, Qt::Key_Tab);
            }
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        clickToolbar(journalWindow, QStringLiteral("New"));
        ASSERT_TRUE(editor.acted());
    }
    ClBuchung &journal = *ClBuchung::adr4c();
    ASSERT_EQ(journal.count(), 1);

    const auto markDone = [this](ClFormular *w, const char *stock) {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        boxes.expect(QString::fromUtf8(stock), QStringLiteral("Escape"));
        BookingEditorsKept editor(1);
        chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        return editor.shown.value(0);
    };
    ClFormular *invoice = demoDocument(controller(), 2);
    ClFormular *credit = demoDocument(controller(), 3);
    ASSERT_NE(invoice, nullptr);
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(markDone(invoice, "Lagerbestand abziehen"), QStringLiteral("1200 Bank -> Erlöse 19 % USt 119,00"));
    EXPECT_EQ(markDone(credit, "Lagerbestand hinzufügen"), QStringLiteral("1200 Bank -> Erlöse 19 % USt -29,75"));

    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 bank = konten.indexOfNumber(1200, false, -1);
    ASSERT_GE(bank, 0);
    EXPECT_EQ(konten.konto(bank).stand(), -500 + 11900 - 2975);
    const ProfitResults &figures = ClProfit::adr4c()->results;
    EXPECT_EQ(figures.slot[size_t(ProfitResults::kNetto0 + 2)], 7500);
    EXPECT_EQ(figures.slot[size_t(ProfitResults::kMwst0 + 2)], 1425);
    EXPECT_EQ(figures.zahllast(), 1425);
}
