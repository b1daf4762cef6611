// Bookings made from documents open in the booking editor with what is
// proposed for the kind (the revenue account of each rate for an invoice,
// and for a credit note with the amount the other way, the counter account
// for a purchase order, the document's day), however the journal was left; OK keeps them, Cancel
// books nothing and leaves the document unbooked, and on a payment puts
// the booking back as it was.

#include "bookkeeping/FakturBooking.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/bookkeeping/FakturFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

struct Shown {
    QString title, gegen, brutto;
    DayNumber date = 0;
};

class FakturBookingEditorTest : public FakturBookkeepingTest {
protected:
    enum : qint32 { kBank = 1200, kWe19 = 3400, kWe7 = 3300, kErl19 = 8400, kErl7 = 8300 };

    FakturBookingEditorTest()
    {
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kWe19, 0, 2, 0, QStringLiteral("Wareneingang 19 %"));
        addKonto(kWe7, 0, 1, 0, QStringLiteral("Wareneingang 7 %"));
        addKonto(kErl19, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse 19 % USt"));
        addKonto(kErl7, kKontoEinnahme, 1, 0, QStringLiteral("Erlöse 7 % USt"));
        setPrefLong(QStringLiteral("SofortBuchen"), 1);
        installFakturBookingEditor();
    }
    ~FakturBookingEditorTest() override { fakturBookingHooks() = {}; }

    // The next booking editors are answered with these buttons, in turn;
    // what each showed is kept in shown.
    void answerEditors(QStringList buttons)
    {
        if (buttons.isEmpty())
            return;
        const QString button = buttons.takeFirst();
        drivers.push_back(std::make_unique<ModalDriver>([this, button, buttons](QWidget *w) {
            auto *editor = qobject_cast<ClEditBuchung *>(w);
            ASSERT_NE(editor, nullptr) << qPrintable(w->objectName());
            shown.push_back({editor->windowTitle(), editor->nachKontoNr->text(), editor->bruttoField->text(),
                             editor->buchDate->dayNumber()});
            answerEditors(buttons);
            ModalDriver::clickButton(w, button);
        }));
    }
    // The live bookings of the document.
    static QList<qint64> bookingsOf(qint64 doc)
    {
        QList<qint64> found;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (!journal().buch(i).deleted() && journal().buch(i).b_faktLink() == faktur().fakt(doc).f_link())
                found.append(i);
        return found;
    }

    TestPrompter prompter;
    std::vector<std::unique_ptr<ModalDriver>> drivers;
    std::vector<Shown> shown;
};

} // namespace

TEST_F(FakturBookingEditorTest, EachKindOpensWithItsOwnProposal)
{
    // Left over from the journal: a booking of 2019 on another account.
    BuchStruct old{};
    old.setGeldLinkNew(kBank);
    old.setGegenLinkNew(kWe7);
    old.setDate(day(2019, 6, 30));
    journal().lastBuchung = old;

    const qint64 invoice = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    answerEditors({QStringLiteral("okButton"), QStringLiteral("okButton")});
    EXPECT_TRUE(bookFaktur(faktur(), invoice, true));
    const qint64 credit = addInvoice(kGutschrift, {{2, 4990}}, day(2026, 3, 5));
    answerEditors({QStringLiteral("okButton")});
    EXPECT_TRUE(bookFaktur(faktur(), credit, true));
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    const qint64 order = addInvoice(kBestellung, {{1, 5350}}, day(2026, 3, 10));
    answerEditors({QStringLiteral("okButton")});
    EXPECT_TRUE(bookFaktur(faktur(), order, true));
    drivers.clear();

    const Shown expected[] = {
        {QStringLiteral("Buchung editieren"), QStringLiteral("8300"), QStringLiteral("107,00"), day(2026, 3, 1)},
        {QStringLiteral("Buchung editieren"), QStringLiteral("8400"), QStringLiteral("238,00"), day(2026, 3, 1)},
        {QStringLiteral("Buchung editieren"), QStringLiteral("8400"), QStringLiteral("-49,90"), day(2026, 3, 5)},
        // Not booked at output: the credit note saved last lies before the order, so today.
        {QStringLiteral("Buchung editieren"), QStringLiteral("3300"), QStringLiteral("53,50"), day(2026, 3, 20)},
    };
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].gegen, expected[i].gegen);
        EXPECT_EQ(shown[i].brutto, expected[i].brutto);
        EXPECT_EQ(shown[i].date, expected[i].date);
    }
    EXPECT_EQ(bookingsOf(invoice).size(), 2);
    EXPECT_EQ(faktur().fakt(invoice).fBuch_nr(), 2);
    EXPECT_TRUE(faktur().fakt(credit).flag(kGebucht));
    EXPECT_TRUE(faktur().fakt(order).flag(kGebucht));
    // The credit note takes money out of the bank: 107 + 238 - 49,90 - 53,50.
    EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 10700 + 23800 - 4990 - 5350);
}

// Cancel on any of a document's bookings books nothing of it: the document
// stays unbooked and marking it done stops; a later call books every slot.
TEST_F(FakturBookingEditorTest, CancelBooksNothing)
{
    const qint64 doc = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    for (const QStringList &answers : {QStringList{QStringLiteral("cancelButton")},
                                       QStringList{QStringLiteral("okButton"), QStringLiteral("cancelButton")}}) {
        SCOPED_TRACE(answers.join(QLatin1Char(' ')).toStdString());
        answerEditors(answers);
        EXPECT_FALSE(bookFaktur(faktur(), doc, true));
        drivers.clear();
        EXPECT_TRUE(bookingsOf(doc).isEmpty());
        EXPECT_FALSE(faktur().fakt(doc).flag(kGebucht));
        EXPECT_EQ(faktur().fakt(doc).fBuch_nr(), 0);
        EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 0);
    }
    answerEditors({QStringLiteral("okButton"), QStringLiteral("okButton")});
    EXPECT_TRUE(bookFaktur(faktur(), doc, true));
    drivers.clear();
    EXPECT_EQ(bookingsOf(doc).size(), 2);
    EXPECT_TRUE(faktur().fakt(doc).flag(kGebucht));
}

// The payment shows each adjusted booking; Cancel on the first puts its
// amount back and stops.
TEST_F(FakturBookingEditorTest, ThePaymentShowsTheAdjustedBooking)
{
    const qint64 doc = addInvoice(kRechnung, {{2, 100000}});
    faktur().fakt(doc).setFlag(kSkonto, true);
    answerEditors({QStringLiteral("okButton")});
    ASSERT_TRUE(bookFaktur(faktur(), doc, false));
    drivers.clear();
    shown.clear();

    prompter.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
    answerEditors({QStringLiteral("cancelButton")});
    EXPECT_FALSE(bookZahlung(faktur(), doc, true));
    drivers.clear();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].brutto, QStringLiteral("980,00"));
    EXPECT_EQ(journal().buch(bookingsOf(doc).value(0)).wert_brutto(), 100000);

    prompter.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
    answerEditors({QStringLiteral("okButton")});
    EXPECT_TRUE(bookZahlung(faktur(), doc, true));
    drivers.clear();
    EXPECT_EQ(journal().buch(bookingsOf(doc).value(0)).wert_brutto(), 98000);
}

// Debtor mode: the booking of the document stays whole and is not shown
// again; the payment's transfer and its discount each open in the editor
// under their own title, a purchase order's transfer as the creditor's.
TEST_F(FakturBookingEditorTest, DebtorModeShowsTransferAndDiscountUnderTheirTitles)
{
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    addKonto(1000, kKontoGeld, 0, 0, QStringLiteral("Kasse")); // where the payments go
    const QStringList ok{QStringLiteral("okButton")};
    // A supplier is paid: the transfer goes out, the discount lowers the
    // cost; a customer's discount lowers the revenue.
    const struct {
        int kind;
        const char *transferTitle, *transfer, *discount;
    } cases[] = {{kRechnung, "Debitor Umbuchung editieren", "980,00", "-20,00"},
                 {kBestellung, "Kreditor Umbuchung editieren", "-980,00", "-20,00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const qint64 doc = addInvoice(c.kind, {{2, 100000}});
        faktur().fakt(doc).setFlag(kSkonto, true);
        answerEditors(ok);
        ASSERT_TRUE(bookFaktur(faktur(), doc, false));
        drivers.clear();
        shown.clear();
        prompter.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
        answerEditors(ok + ok);
        EXPECT_TRUE(bookZahlung(faktur(), doc, true));
        drivers.clear();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].title, QString::fromUtf8(c.transferTitle));
        EXPECT_EQ(shown[0].brutto, QString::fromLatin1(c.transfer));
        EXPECT_EQ(shown[1].title, QStringLiteral("Skonto Buchung editieren"));
        EXPECT_EQ(shown[1].brutto, QString::fromLatin1(c.discount));
        EXPECT_EQ(bookingsOf(doc).size(), 3);
    }
}

// A month of a small firm, every booking through the editor: an invoice at
// 7 % and 19 %, a credit note, a purchase order and the invoice paid less
// 2 % cash discount; journal, balance and VAT payable computed by hand.
TEST_F(FakturBookingEditorTest, AMonthOfDocumentsAddsUpByHand)
{
    const QStringList ok{QStringLiteral("okButton")};
    const qint64 invoice = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    faktur().fakt(invoice).setFlag(kSkonto, true);
    answerEditors(ok + ok);
    ASSERT_TRUE(bookFaktur(faktur(), invoice, false));
    answerEditors(ok);
    ASSERT_TRUE(bookFaktur(faktur(), addInvoice(kGutschrift, {{2, 4990}}, day(2026, 3, 5)), false));
    answerEditors(ok);
    ASSERT_TRUE(bookFaktur(faktur(), addInvoice(kBestellung, {{2, 5950}}, day(2026, 3, 10)), false));
    // Paid: 345,00 less 2 % = 338,10; the discount 6,90 is 2,14 on the 7 %
    // part and the remaining 4,76 on the 19 % part.
    prompter.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
    answerEditors(ok + ok);
    ASSERT_TRUE(bookZahlung(faktur(), invoice, true));
    drivers.clear();
    EXPECT_EQ(shown.size(), 6u);

    QList<std::pair<qint32, Amount>> rows;
    for (qint64 i = 0; i < journal().count(); ++i)
        if (!journal().buch(i).deleted())
            rows.append({journal().buch(i).gegenLinkNew(), journal().buch(i).wert_brutto()});
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (QList<std::pair<qint32, Amount>>{{kWe19, 5950}, {kErl7, 10486}, {kErl19, -4990}, {kErl19, 23324}}));
    // 104,86 + 233,24 - 49,90 - 59,50
    EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 22870);
    const ProfitResults &r = gruppen().results;
    EXPECT_EQ(r.slot[ProfitResults::kNetto0 + 1], 9800);  // 104,86 / 1,07
    EXPECT_EQ(r.slot[ProfitResults::kMwst0 + 1], 686);
    // 233,24 / 1,19 = 196,00 less the credit note's 49,90 / 1,19 = 41,93.
    EXPECT_EQ(r.slot[ProfitResults::kNetto0 + 2], 19600 - 4193);
    EXPECT_EQ(r.slot[ProfitResults::kMwst0 + 2], 3724 - 797);
    EXPECT_EQ(r.slot[ProfitResults::kVorsteuer], 950); // of 59,50
    EXPECT_EQ(r.zahllast(), 2663);
    EXPECT_EQ(r.gewinn(), 22870);
}
