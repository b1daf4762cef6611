// Marking the demo invoice done from its window books it through the
// booking editor, as the firm's start wires it: the editor shows the
// proposed booking (cash box to the revenue account of the rate), Cancel
// leaves the invoice open and unbooked, OK books it into the journal, the
// balances and the VAT payable.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "controller/ClOrVi.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QStringList>

using namespace orv;
using namespace orv::test;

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
