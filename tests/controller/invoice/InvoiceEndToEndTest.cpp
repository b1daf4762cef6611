// A new user's first invoice in the demo firm: a new invoice for a demo
// customer with two articles, output with the firm's own default format.
// The filed PDF shows the customer, the lines and the total; the document,
// the stock, the customer and the journal took the output.

#include "articles/ArtikelRecord.h"
#include "core/time/TimeBase.h"
#include "articles/ArtikelStore.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/FakturBooking.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/FakturOutputSetup.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include <QFile>
#include <QRegularExpression>

using namespace orv;
using namespace orv::test;

TEST_F(ControllerTest, AFirstInvoiceOfTheDemoFirmIsFiledAsPdf)
{
    setFirms({firmFolder(QStringLiteral("Demo"))}, 0);
    TestPrompter boxes;
    start();
    ASSERT_TRUE(g.running);
    // What the program's start wires besides the controller.
    installFakturOutput();
    installFakturBookingEditor();
    const std::unique_ptr<void, void (*)(void *)> unwire(nullptr, [](void *) { fakturBookingHooks() = {}; });
    ClFaktur &store = *controller->Faktur;
    store.articles = articleStoreServices();
    setPrefLong(QStringLiteral("SofortBuchen"), 1);

    const Dict customer = contactWithNr(QStringLiteral("10001")); // Anna Hoffmann
    ASSERT_FALSE(customer.isNull());
    DocumentWindows windows(&store);
    ClFormular *window = windows.newFaktur(kRechnung, customer);
    ASSERT_NE(window, nullptr);
    const qint64 fPos = window->f_pos();
    // 3 packs of paper at 4,50 and 10 pens at 0,89, both net with 19 %.
    const Dict paper = findArtklByNr(QStringLiteral("1000"), false);
    const Dict pens = findArtklByNr(QStringLiteral("2000"), false);
    ASSERT_FALSE(paper.isNull());
    ASSERT_FALSE(pens.isNull());
    const Quantity paperStock = dicLong(paper, artkey::kBestand), pensStock = dicLong(pens, artkey::kBestand);
    ClFaktur::LineRequest request;
    request.quantity = 300;
    ASSERT_GE(store.insertArticle(fPos, paper, request), 0);
    request.quantity = 1000;
    ASSERT_GE(store.insertArticle(fPos, pens, request), 0);
    window->calcDisp();

    boxes.expect(QStringLiteral("Ware vom Lagerbestand abziehen"), QStringLiteral("Ja"));
    // The booking made at output is shown in the booking editor and kept.
    QString proposed;
    ModalDriver editor([&proposed](QWidget *w) {
        auto *booking = qobject_cast<ClEditBuchung *>(w);
        ASSERT_NE(booking, nullptr) << qPrintable(w->objectName());
        proposed = booking->aktNachKontoTxt->text() + QStringLiteral(" / ") + booking->bruttoField->text();
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    ASSERT_EQ(window->output(FormOutputMode::InvoiceOnly), 0);
    EXPECT_EQ(proposed, QStringLiteral("Erlöse 19 % USt / 26,68"));

    const FaktStruct &f = store.fakt(fPos);
    EXPECT_NE(f.fFakt_nr(), 0);
    EXPECT_NE(f.fRech_nr(), 0);
    EXPECT_EQ(f.dateOld(kRechnung), todayDayNumber());
    EXPECT_EQ(dicLong(paper, artkey::kBestand), paperStock - 300);
    EXPECT_EQ(dicLong(pens, artkey::kBestand), pensStock - 1000);
    EXPECT_EQ(dicLong(customer, QStringLiteral("RechStatus")), kRechnung);
    // A gross invoice: unit prices 4,50 x 1,19 = 5,355 -> 5,36 and
    // 0,89 x 1,19 = 1,0591 -> 1,06; 3 x 5,36 + 10 x 1,06 = 16,08 + 10,60 =
    // 26,68 gross, of it net 26,68 / 1,19 = 22,42 and VAT 4,26.
    EXPECT_EQ(f.fSum_netto(), 2242);
    EXPECT_EQ(f.fSum_brutto(), 2668);
    // Booked at output, one booking for the one VAT rate, from the demo
    // chart's cash box to its revenue at 19 %; the profit figures show it.
    EXPECT_TRUE(f.flag(kGebucht));
    ASSERT_EQ(ClBuchung::adr4c()->count(), 1);
    const BuchStruct &booking = ClBuchung::adr4c()->buch(0);
    EXPECT_EQ(booking.wert_brutto(), 2668);
    const ClKonto &konten = *ClKonto::adr4c();
    EXPECT_EQ(konten.kontoLabelForIdx(konten.findKontoIdx(booking.geldLinkNew())), QStringLiteral("Kasse"));
    EXPECT_EQ(konten.kontoLabelForIdx(konten.findKontoIdx(booking.gegenLinkNew())), QStringLiteral("Erlöse 19 % USt"));
    EXPECT_EQ(konten.konto(konten.findKontoIdx(booking.geldLinkNew())).stand(), 2668);
    const ProfitResults &profit = ClProfit::adr4c()->results;
    EXPECT_EQ(profit.slot[ProfitResults::kNetto0 + 2], 2242);
    EXPECT_EQ(profit.slot[ProfitResults::kMwst0 + 2], 426);
    EXPECT_EQ(profit.gewinn(), 2668);
    EXPECT_TRUE(profit.vatComplete());

    const QString title = fakturTitle(store, fPos, kRechnung);
    // The number with its year, as the document list shows it.
    const QString shown = QStringLiteral("%1/%2").arg(f.fRech_nr()).arg(yearOfDayNumber(f.dateOld(kRechnung)) % 100, 2,
                                                                         10, QLatin1Char('0'));
    EXPECT_EQ(title, QStringLiteral("Rechnung Nr.%1 an Anna Hoffmann").arg(shown));
    const QString file = g.dataFolder + QStringLiteral("PDFs/") + titleFileName(title, QStringLiteral("pdf"));
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(pdfPageCount(file), 1);
    for (const PdfFont &font : pdfFonts(file))
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    const QString text = pdfLayoutText(file);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Rechnungsnummer: +%1\\n").arg(shown))))
        << text.toStdString();
    for (const QString &expected :
         {QStringLiteral("Rechnung"), QStringLiteral("Anna Hoffmann"), QStringLiteral("Lindenstraße 12"),
          QStringLiteral("Kopierpapier A4"), QStringLiteral("Kugelschreiber blau"), QStringLiteral("5,36"),
          QStringLiteral("16,08"), QStringLiteral("1,06"), QStringLiteral("10,60"), QStringLiteral("Gesamtbetrag"),
          QStringLiteral("26,68"), QStringLiteral("MwSt 19 % auf netto 22,42"), QStringLiteral("4,26")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}
