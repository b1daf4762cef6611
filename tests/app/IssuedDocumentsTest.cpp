// Documents once they have left the program, through the document windows
// on the demo firm: goods leave stock once along order, delivery note and
// invoice made by copying, and once when delivery notes are merged into an
// invoice; an issued net invoice stays net and keeps its total, also when
// articles are taken into it from the article list; a reminder copied from
// an invoice is no second receivable; what goes to the customer carries
// the number with its year; the covering mail names the number the invoice
// prints; a format row names the invoice's booking.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "bookkeeping/BuchStruct.h"
#include "bookkeeping/ClBuchung.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/money/AmountText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FaktStruct.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClForderungen.h"
#include "documents/ui/ClFormular.h"
#include "tests/support/ModalDriver.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Picks a kind in the document's toolbar: focus on the box, a key.
void pickKindOf(ClFormular *window, int key)
{
    auto *kinds = window->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key(key));
}

// The document windows shown now.
QList<QWidget *> shownDocumentWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ClFormular *>(w) && w->isVisible())
            shown << w;
    return shown;
}

Dict stockArticleNumbered(const QString &nr)
{
    const Array all = ClArtikel::adr4c()->data();
    for (const Value &v : all.items())
        if (dicString(v.toDict(), artkey::kNr) == nr)
            return v.toDict();
    return {};
}

void showAllDocuments(ClFakturList *list)
{
    list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
    Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
}

// The document list with every document shown, the documents marked as
// the user marks them: a click on the first, Ctrl-clicks on the others.
void markInDocumentList(ClFakturList *list, const QList<qint64> &indexes)
{
    showAllDocuments(list);
    QAbstractItemView *view = list->listView();
    for (const qint64 index : indexes) {
        int row = -1;
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            if (list->recordIndexOfRow(r) == index)
                row = int(r);
        const QModelIndex cell = view->model()->index(row, 1);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton,
                          index == indexes.first() ? Qt::NoModifier : Qt::ControlModifier,
                          view->visualRect(cell).center());
    }
}

// The number as the document list shows it with numbers restarting each
// year: the number, a slash and the year's two digits.
QString numberWithYear(qint64 number, DayNumber day)
{
    return QStringLiteral("%1/%2").arg(number).arg(yearOfDayNumber(day) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Five chairs in stock, one ordered (an order confirmation), delivered and
// invoiced, each document a copy of the one before and issued: four chairs
// are left.
TEST_F(AppTest, GoodsLeaveStockOnceAlongOrderDeliveryNoteAndInvoice)
{
    const Dict chair = stockArticleNumbered(QStringLiteral("3000"));
    ASSERT_TRUE(bool(chair));
    ASSERT_EQ(dicLongLong(chair, artkey::kBestand), 500);
    ClFormular *order = newDocument(QStringLiteral("newFaktur2"), QStringLiteral("Schulz"));
    ASSERT_NE(order, nullptr);
    takeArticle(QStringLiteral("3000"));
    ClFaktur &docs = *controller()->Faktur;
    ASSERT_EQ(dicArray(order->faktDic(), QStringLiteral("FormArtklArray")).count(), 1);
    // "Kopieren" in the window's action menu; the copy's window.
    const auto copyOf = [](ClFormular *window) -> ClFormular * {
        const QList<QWidget *> before = shownDocumentWindows();
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
        for (QWidget *w : shownDocumentWindows())
            if (!before.contains(w))
                return qobject_cast<ClFormular *>(w);
        ADD_FAILURE() << "the copy has no window";
        return nullptr;
    };

    ClFormular *delivery = copyOf(order);
    ASSERT_NE(delivery, nullptr);
    {
        TestPrompter boxes;
        pickKindOf(delivery, Qt::Key_L);
        ASSERT_EQ(docs.fakt(delivery->f_pos()).fStatus(), kLieferschein);
        boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Ja"));
        chooseWindowMenu(delivery, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(dicLongLong(chair, artkey::kBestand), 400) << "the delivery note takes the chair";

    ClFormular *invoice = copyOf(delivery);
    ASSERT_NE(invoice, nullptr);
    {
        TestPrompter boxes;
        pickKindOf(invoice, Qt::Key_R);
        ASSERT_EQ(docs.fakt(invoice->f_pos()).fStatus(), kRechnung);
        // No stock question: the delivery note took the chair.
        BookingEditorsKept booking(1);
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
    }
    EXPECT_NE(docs.fakt(invoice->f_pos()).fRech_nr(), 0);
    EXPECT_TRUE(docs.fakt(invoice->f_pos()).flag(kLagerSub));
    EXPECT_EQ(dicLongLong(chair, artkey::kBestand), 400) << "4 chairs left, not 3";
    for (ClFormular *w : {order, delivery, invoice})
        w->close();
}

// Two delivery notes merged into one invoice ("Zusammenfassen" in the
// document list): the chair the first one took off stock is not taken
// again, the two of the second, never issued, are.
TEST_F(AppTest, AMergedInvoiceTakesOnlyWhatItsDeliveryNotesLeftInStock)
{
    const Dict chair = stockArticleNumbered(QStringLiteral("3000"));
    ASSERT_TRUE(bool(chair));
    ASSERT_EQ(dicLongLong(chair, artkey::kBestand), 500);
    ClFaktur &docs = *controller()->Faktur;
    // The firm's open orders ask for more chairs than it has: each taken
    // chair says so, and the user lets it be.
    const auto takeChair = [this] {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("überschreiten Lagerbestand"), QStringLiteral("Macht nichts"));
        takeArticle(QStringLiteral("3000"));
    };
    ClFormular *first = newDocument(QStringLiteral("newFaktur3"), QStringLiteral("Schulz"));
    ASSERT_NE(first, nullptr);
    takeChair();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Ja"));
        chooseWindowMenu(first, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    ASSERT_EQ(dicLongLong(chair, artkey::kBestand), 400) << "the first delivery note takes its chair";
    const qint64 firstLink = docs.fakt(first->f_pos()).f_link();
    first->close();
    ClFormular *second = newDocument(QStringLiteral("newFaktur3"), QStringLiteral("Schulz"));
    ASSERT_NE(second, nullptr);
    takeChair();
    takeChair();
    const qint64 secondLink = docs.fakt(second->f_pos()).f_link();
    second->close();

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    markInDocumentList(list, {docs.faktIdxForLink(firstLink), docs.faktIdxForLink(secondLink)});
    ASSERT_EQ(list->selectedRows().size(), 2);
    ModalDriver options([](QWidget *modal) { ModalDriver::clickButton(modal, QStringLiteral("okButton")); });
    QAction *merge = findItem(list->funktionPopup->menu(), QStringLiteral("zusammenfassen"));
    ASSERT_NE(merge, nullptr);
    merge->trigger();
    settle();
    ASSERT_TRUE(options.acted());
    auto *invoice = visibleWindow<ClFormular>();
    ASSERT_NE(invoice, nullptr) << "the merged document opened in no window";
    {
        TestPrompter boxes;
        pickKindOf(invoice, Qt::Key_R);
        ASSERT_EQ(docs.fakt(invoice->f_pos()).fStatus(), kRechnung);
        boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Ja"));
        BookingEditorsKept booking(1);
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_TRUE(docs.fakt(invoice->f_pos()).flag(kLagerSub));
    EXPECT_EQ(dicLongLong(chair, artkey::kBestand), 200) << "2 chairs left, not 1";
    invoice->close();
}

// A net invoice, issued and booked: another payment method leaves it net
// with its total; a change of kind that would alter the total asks first,
// and Escape keeps it.
TEST_F(AppTest, AnIssuedNetInvoiceKeepsItsTotal)
{
    ClFormular *window = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(window, nullptr);
    takeArticle(QStringLiteral("1010"));
    ClFaktur &docs = *controller()->Faktur;
    const Dict record = window->faktDic();
    const auto invoice = [&]() -> const FaktStruct & { return docs.fakt(window->f_pos()); };
    {
        TestPrompter boxes;
        chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    }
    ASSERT_TRUE(invoice().flag(kNetto));
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    ASSERT_TRUE(invoice().flag(kGebucht));
    const Amount net = invoice().fSum_netto(), gross = invoice().fSum_brutto();

    auto *methods = window->findChild<QComboBox *>(QStringLiteral("zahlartMenu"));
    ASSERT_NE(methods, nullptr);
    const qint64 before = invoice().fZahlartLink();
    {
        TestPrompter boxes;
        methods->setFocus();
        QTest::keyClick(methods, Qt::Key_Down);
        settle();
    }
    ASSERT_NE(invoice().fZahlartLink(), before) << "no other payment method chosen";
    EXPECT_TRUE(invoice().flag(kNetto)) << "the payment method switched the invoice to gross";
    EXPECT_EQ(invoice().fSum_netto(), net);
    EXPECT_EQ(invoice().fSum_brutto(), gross);

    // Made a purchase order, it would count purchase prices: asked first,
    // Escape keeps the invoice as it was issued.
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Änderung ändert seine Summe"), QStringLiteral("Escape"));
        pickKindOf(window, Qt::Key_B);
        settle();
    }
    EXPECT_EQ(invoice().fStatus(), kRechnung);
    EXPECT_EQ(window->findChild<QComboBox *>(QStringLiteral("formArtPopup"))->currentIndex(), kRechnung);
    EXPECT_EQ(invoice().fSum_netto(), net);
    EXPECT_EQ(invoice().fSum_brutto(), gross);
    EXPECT_TRUE(docs.faktDic(window->f_pos()).same(record));
    window->close();
}

// Articles taken with "Übernehmen" of the article list into an issued
// invoice: after "kein Entwurf mehr" the invoice asks as for any change of
// its total; Escape keeps it as issued, "Ändern" takes the article.
TEST_F(AppTest, ArticlesTakenIntoAnIssuedInvoiceAskBeforeTheTotalChanges)
{
    ClFormular *window = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(window, nullptr);
    takeArticle(QStringLiteral("1010"));
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    ClFaktur &docs = *controller()->Faktur;
    const auto invoice = [&]() -> const FaktStruct & { return docs.fakt(window->f_pos()); };
    const auto lineCount = [&] { return dicArray(window->faktDic(), QStringLiteral("FormArtklArray")).count(); };
    ASSERT_TRUE(invoice().flag(kGebucht));
    const Amount gross = invoice().fSum_brutto();
    ASSERT_EQ(lineCount(), 1);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("kein Entwurf mehr"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("Die Änderung ändert seine Summe"), QStringLiteral("Escape"));
        takeArticle(QStringLiteral("1010"));
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(lineCount(), 1) << "the article went into the issued invoice";
    EXPECT_EQ(invoice().fSum_brutto(), gross);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("kein Entwurf mehr"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("Die Änderung ändert seine Summe"), QStringLiteral("Ändern"));
        takeArticle(QStringLiteral("1010"));
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(lineCount(), 2);
    EXPECT_GT(invoice().fSum_brutto(), gross);
    window->close();
}

// A reminder copied from the issued invoice ("Kopieren", kind Erinnerung)
// asks for the invoice's money again: the receivables overview and the
// open sum of the list count that money once.
TEST_F(AppTest, AReminderCopiedFromAnInvoiceIsNoSecondReceivable)
{
    const qint64 index = demoInvoice();
    ASSERT_GE(index, 0);
    ClFaktur &docs = *controller()->Faktur;
    ClFormular *window = controller()->getFormularWindow(index);
    ASSERT_NE(window, nullptr);
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    const qint64 invoiceLink = docs.fakt(window->f_pos()).f_link();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    showAllDocuments(list);
    // The overview's receivables and reminders, as the user reads them.
    const auto receivables = [&] {
        QStringList shown;
        ModalDriver overview([&shown](QWidget *modal) {
            auto *dialog = qobject_cast<ClForderungen *>(modal);
            ASSERT_NE(dialog, nullptr);
            shown << dialog->forderungBruttoField->text() << dialog->mahnBruttoField->text();
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        chooseContextMenu(list->listView(), 0, QStringLiteral("showForderungen"));
        settle();
        return shown;
    };
    const QStringList before = receivables();
    ASSERT_EQ(before.size(), 2);

    const qint64 count = docs.count();
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ASSERT_EQ(docs.count(), count + 1);
    ClFormular *reminder = controller()->getFormularWindow(count);
    ASSERT_NE(reminder, nullptr);
    pickKindOf(reminder, Qt::Key_E);
    settle();
    ASSERT_EQ(docs.fakt(reminder->f_pos()).fStatus(), kErinnerung);
    const qint64 reminderLink = docs.fakt(reminder->f_pos()).f_link();
    ASSERT_GT(docs.fakt(reminder->f_pos()).fSum_brutto(), 0);
    reminder->close();
    window->close();
    settle();

    EXPECT_EQ(joined(receivables()), joined(before)) << "the reminder counts as a receivable of its own";
    markInDocumentList(list, {docs.faktIdxForLink(invoiceLink), docs.faktIdxForLink(reminderLink)});
    ASSERT_EQ(list->selectedRows().size(), 2);
    const FaktStruct &invoice = docs.fakt(docs.faktIdxForLink(invoiceLink));
    const Amount open = invoice.fSum_brutto() - ClFaktur::sumAnzahlung(docs.faktDic(docs.faktIdxForLink(invoiceLink)));
    const QString info = list->markInfo->text();
    EXPECT_TRUE(info.contains(QStringLiteral("Offen: € %1 ").arg(amountText(open, QString(), true))))
        << qPrintable(info);
}

// The invoice mailed: its PDF's name and text, its covering mail and a
// format row of its booking carry what the customer sees of it.
TEST_F(AppTest, WhatTheCustomerGetsCarriesTheNumberWithItsYearAndTheBooking)
{
    ASSERT_TRUE(prefBool(QStringLiteral("FaktNr1NewYear"), true));
    const qint64 index = demoInvoice();
    ASSERT_GE(index, 0);
    ClFaktur &docs = *controller()->Faktur;
    // The firm's format names the booking in the invoice's head.
    const Dict format = dicArray(docs.baseDic(), QStringLiteral("FormularFormatArray")).at(0).toDict();
    const Dict kindText = dicArray(format, QStringLiteral("ArtArray")).at(kRechnung).toDict();
    AttrString text = kindText.value(QStringLiteral("Text")).toAttrString();
    attrAppend(text, AttrString{QStringLiteral("#KBuchung Nr. <BNR> vom <BDATUM>\n"), {}});
    kindText.insert(QStringLiteral("Text"), Value(text));

    ClFormular *window = controller()->getFormularWindow(index);
    ASSERT_NE(window, nullptr);
    MailRecorder mailProgram;
    issueFromActionMenu(window, QStringLiteral("emailPDF"));
    const FaktStruct &f = docs.fakt(window->f_pos());
    ASSERT_NE(f.fRech_nr(), 0);
    const QString number = numberWithYear(f.fRech_nr(), f.dateOld(kRechnung));

    const QStringList pdfs = QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs.first().startsWith(QStringLiteral("Rechnung Nr.%1 ").arg(QString(number).replace(u'/', u'-'))))
        << qPrintable(pdfs.first());
    const QString pdf = pdfLayoutText(QDir(firmState.pdfFolder).filePath(pdfs.first()));
    EXPECT_EQ(QRegularExpression(QStringLiteral("Rechnungsnummer:\\s*(\\S+)")).match(pdf).captured(1), number)
        << qPrintable(pdf);

    ASSERT_EQ(mailProgram.mails.size(), 1);
    const QString mail = mailProgram.mails.first().join(u' ');
    EXPECT_TRUE(mail.contains(QStringLiteral("„Rechnung %1“").arg(number))) << qPrintable(mail);

    const ClBuchung &journal = *ClBuchung::adr4c();
    qint64 booking = -1;
    for (qint64 i = 0; i < journal.count(); ++i)
        if (journal.buch(i).b_faktLink() == f.f_link())
            booking = i;
    ASSERT_GE(booking, 0) << "the invoice was not booked";
    const QString bookingRow = QStringLiteral("Buchung Nr. %1 vom %2")
                                   .arg(journal.buch(booking).buch_nr())
                                   .arg(dayNumberText(journal.buch(booking).date(), 0));
    EXPECT_TRUE(pdf.contains(bookingRow)) << qPrintable(bookingRow) << "\n" << qPrintable(pdf);
    window->close();
}
