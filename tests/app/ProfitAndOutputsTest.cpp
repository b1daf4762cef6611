// The account groups with the profit and VAT figures, the statements and
// the account outputs on the demo firm through the program's own wiring:
// the group window from the window menu on a small journal checked by
// hand, each of the five statements printed as PDF from the firm's default
// formats with the panel's figures in it, a statement as a text file, the
// day journal from the function menu, an account output from the account
// list's menu, the yearly table and the performance window; revenue at a
// rate outside the VAT table marked on screen and in print, and said once.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "bookkeeping/ui/ClPerformance.h"
#include "bookkeeping/ui/ClProfitList.h"
#include "core/Globals.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClErrorWindow.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClZeitraum.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

// The demo chart's accounts by Link.
enum : qint32 { kDemoKasse = 1, kDemoBank = 2, kDemoBuero = 6, kDemoErloese19 = 11 };

// The journal checked by hand: revenue 119,00 and office supplies 59,50 at
// 19 %, 50,00 on the VAT-only account, all through the cash box.
void bookHandCheckedJournal(DayNumber date)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    const struct {
        Amount gross;
        qint32 gegen;
        qint16 rate;
        const char *text;
    } rows[] = {{11900, kDemoErloese19, 1900, "Barverkauf"},
                {5950, kDemoBuero, 1900, "Papier"},
                {5000, kMwstSoloLink, 0, "USt-Vorauszahlung"}};
    for (const auto &r : rows) {
        const qint64 i = journal.newBuchung();
        BuchStruct &b = journal.buch(i);
        b.setDate(date);
        b.setWert_brutto(r.gross);
        b.setGeldLinkNew(kDemoKasse);
        b.setGegenLinkNew(r.gegen);
        b.setUmst(r.rate);
        b.setEuro(true);
        setDicStr(journal.buchDic(i), QStringLiteral("Name"), QString::fromLatin1(r.text));
    }
    recalcKonten(true);
}

// The bookings' day: today, within the firm's period.
DayNumber bookingDay() { return g.date; }

qsizetype kontoRowNamed(ClBase *list, const QString &name)
{
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (dicString(list->rowRecord(r), QStringLiteral("Name")) == name)
            return r;
    return -1;
}

class PrintToPdf {
public:
    PrintToPdf()
    {
        ClGraphic::setPrintPanel([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
    }
    ~PrintToPdf()
    {
        ClGraphic::setPrintPanel({});
        ClGraphic::forgetPrintSettings();
    }
    QString path;
};

// The statement that choose starts, written to the file (the output
// question answered so), as read back; empty when none was written.
QByteArray statementAsText(TestPrompter &boxes, const std::function<void()> &choose, const QString &file,
                           const QString &answer)
{
    boxes.expect(QStringLiteral("Drucken oder in Datei ausgeben?"), answer);
    {
        ModalDriver panel([&file](QWidget *w) { ModalDriver::chooseFile(w, file); });
        choose();
        EXPECT_TRUE(panel.acted()) << "no save panel";
    }
    QFile written(file);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

TEST_F(AppTest, ProfitWindowAndItsStatementsAsPdf)
{
    TestPrompter boxes;
    bookHandCheckedJournal(bookingDay());
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr) << "the window menu opened no group window";
    EXPECT_EQ(profit->einnahmen->text(), QStringLiteral("119,00"));
    EXPECT_EQ(profit->ausgaben->text(), QStringLiteral("109,50"));
    EXPECT_EQ(profit->gewinn->text(), QStringLiteral("9,50"));
    EXPECT_EQ(profit->umstText->text(), QStringLiteral("-40,50"));
    EXPECT_EQ(profit->aktiva->text(), QStringLiteral("9,50"));
    EXPECT_EQ(profit->mwstTable->item(2, 1)->text(), QStringLiteral("100,00"));

    // Alt-click on a group while the account list is shown: exactly its accounts are marked there.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *konten = visibleWindow<ClKontoList>();
    ASSERT_NE(konten, nullptr);
    konten->setFilter(0);
    const qsizetype geldGruppe = kontoRowNamed(profit, QStringLiteral("Geldkonten"));
    ASSERT_GE(geldGruppe, 0);
    QAbstractItemView *groups = profit->listView();
    QRect cell;
    for (int c = 0; cell.isEmpty() && c < groups->model()->columnCount(); ++c)
        cell = groups->visualRect(groups->model()->index(int(geldGruppe), c));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::AltModifier, cell.center());
    QStringList marked;
    for (const qint64 i : konten->markedIndexes())
        marked << dicString(ClKonto::adr4c()->kontoDic(i), QStringLiteral("Name"));
    EXPECT_EQ(marked, (QStringList{"Kasse", "Bank"}));
    konten->close();

    PrintToPdf printer;
    const struct {
        const char *item;
        const char *title;
        QList<QLabel *> figures;
    } statements[] = {
        {"printEUe",
         "Einnahme-Überschuss-Rechnung",
         {profit->einnahmen, profit->ausgaben, profit->mwst_ausText, profit->gewinn, profit->umstText}},
        {"printBilanz", "Bilanz", {profit->aktiva, profit->vermoegen}},
        {"printGeschaeft", "Geschäftliche Gegenkonten", {profit->gewinn}},
        {"printPrivat", "Private Anteile der Gegenkonten", {}},
        {"printGeld", "Geldkonten", {profit->vermoegen}},
    };
    int n = 0;
    for (const auto &s : statements) {
        SCOPED_TRACE(s.item);
        printer.path = dataFolder() + QStringLiteral("statement%1.pdf").arg(++n);
        ClGraphic::forgetPrintSettings();
        boxes.expect(QStringLiteral("Drucken oder in Datei ausgeben?"), QStringLiteral("Drucken"));
        chooseContextMenu(profit->listView(), 0, QString::fromLatin1(s.item));
        ASSERT_TRUE(QFile::exists(printer.path));
        const QString text = pdfLayoutText(printer.path);
        EXPECT_TRUE(text.contains(QString::fromUtf8(s.title))) << qPrintable(text);
        for (const QLabel *figure : s.figures)
            EXPECT_TRUE(text.contains(figure->text())) << qPrintable(figure->objectName()) << "\n" << qPrintable(text);
    }
    EXPECT_EQ(boxes.pendingSteps(), 0);

    // Escape chooses the text file: UTF-8 with byte-order mark.
    const QByteArray bytes =
        statementAsText(boxes, [profit] { chooseContextMenu(profit->listView(), 0, QStringLiteral("printBilanz")); },
                        dataFolder() + QStringLiteral("Bilanz.txt"), QStringLiteral("Escape"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("Vermögen"))) << bytes.constData();

    // Bookings made while the window is open show at the next recalculation.
    bookHandCheckedJournal(bookingDay());
    EXPECT_EQ(profit->einnahmen->text(), QStringLiteral("238,00"));
    EXPECT_EQ(profit->gewinn->text(), QStringLiteral("19,00"));

    // The preview of the printouts goes with the window that printed them.
    const QPointer<ClGraphic> preview = profit->output.preview;
    ASSERT_FALSE(preview.isNull());
    delete profit;
    EXPECT_TRUE(preview.isNull());
}

TEST_F(AppTest, DayJournalAndAccountOutputs)
{
    TestPrompter boxes;
    bookHandCheckedJournal(bookingDay());
    PrintToPdf printer;
    printer.path = dataFolder() + QStringLiteral("Tagesjournal.pdf");
    // The day journal of the cash box (number 1000) on the day of the bookings.
    {
        ModalDriver period([](QWidget *w) {
            auto *dialog = qobject_cast<ClZeitraum *>(w);
            ASSERT_NE(dialog, nullptr) << "no period dialog";
            const DayNumber d = bookingDay();
            dialog->vonDate->setDateValue(dateOfDayNumber(d));
            dialog->bisDate->setDateValue(dateOfDayNumber(d));
            dialog->ok();
        });
        boxes.expect(QStringLiteral("Drucken oder in Datei ausgeben?"), QStringLiteral("Drucken"));
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("tagesjournal"));
        EXPECT_TRUE(period.acted());
    }
    ASSERT_TRUE(QFile::exists(printer.path));
    const QString journal = pdfLayoutText(printer.path);
    for (const char *word : {"Tagesjournal", "Kasse", "Barverkauf", "Papier", "119,00", "109,50", "9,50"})
        EXPECT_TRUE(journal.contains(QString::fromUtf8(word))) << word << "\n" << qPrintable(journal);

    // The overview of the money accounts from the account list, as a text file.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *konten = visibleWindow<ClKontoList>();
    ASSERT_NE(konten, nullptr);
    konten->setFilter(0);
    const QString file = dataFolder() + QStringLiteral("Geldkonten.txt");
    boxes.expect(QStringLiteral("Drucken oder in Datei ausgeben?"), QStringLiteral("In Datei"));
    {
        ModalDriver panel([&file](QWidget *w) { ModalDriver::chooseFile(w, file); });
        chooseContextMenu(konten->listView(), int(kontoRowNamed(konten, QStringLiteral("Kasse"))),
                          QStringLiteral("outputMenuItem/printKonten1"));
        EXPECT_TRUE(panel.acted());
    }
    QFile overview(file);
    ASSERT_TRUE(overview.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(overview.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Kasse")) && text.contains(QStringLiteral("9,50"))) << qPrintable(text);

    // The yearly table of the marked cash box.
    const QString table = dataFolder() + QStringLiteral("Tabelle.txt");
    {
        ModalDriver period([](QWidget *w) {
            auto *dialog = qobject_cast<ClZeitraum *>(w);
            ASSERT_NE(dialog, nullptr) << "no period dialog";
            dialog->vonDate->setDateValue(dateOfDayNumber(bookingDay()));
            dialog->bisDate->setDateValue(dateOfDayNumber(bookingDay()));
            dialog->ok();
        });
        ModalDriver panel([&table](QWidget *w) { ModalDriver::chooseFile(w, table); });
        chooseContextMenu(konten->listView(), int(kontoRowNamed(konten, QStringLiteral("Kasse"))),
                          QStringLiteral("exportTabelle"));
    }
    QFile tableFile(table);
    ASSERT_TRUE(tableFile.open(QIODevice::ReadOnly));
    const QString year = QString::number(yearOfDayNumber(bookingDay()));
    EXPECT_EQ(tableFile.readAll(), QStringLiteral("\uFEFFJahr\tKasse\t\n%1\t9,50\t\n").arg(year).toUtf8());
    EXPECT_EQ(boxes.pendingSteps(), 0);

    // The bank as a securities deposit, bought two years ago at 100, worth
    // 110 a year later: the performance window from the same menu.
    ClKonto &store = *ClKonto::adr4c();
    setDicStr(store.kontoDic(store.findKontoIdx(kDemoBank)), QStringLiteral("WKN"), QStringLiteral("847652"));
    ClBuchung &bookings = *ClBuchung::adr4c();
    const int thisYear = yearOfDayNumber(bookingDay());
    const struct {
        int year;
        double shares, price;
    } depot[] = {{thisYear - 2, 10, 100}, {thisYear - 1, 10, 110}};
    for (const auto &d : depot) {
        const qint64 i = bookings.newBuchung();
        BuchStruct &b = bookings.buch(i);
        b.setDate(dayNumberOfDate(dateOfDayMonthYear(1, 6, d.year)));
        b.setGeldLinkNew(kDemoBank);
        b.setGegenLinkNew(kDemoKasse);
        b.setEuro(true);
        setDicDouble(bookings.buchDic(i), QStringLiteral("SumAnteile"), d.shares);
        setDicDouble(bookings.buchDic(i), QStringLiteral("Kurs"), d.price);
    }
    bookings.sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    chooseContextMenu(konten->listView(), int(kontoRowNamed(konten, QStringLiteral("Kasse"))),
                      QStringLiteral("performance"));
    ClPerformance *performance = konten->performance();
    ASSERT_NE(performance, nullptr);
    EXPECT_TRUE(performance->isVisible());
    ASSERT_EQ(performance->filterPopup->count(), 1);
    EXPECT_EQ(performance->filterPopup->currentText(), QStringLiteral("Bank"));
    ASSERT_EQ(performance->table->rowCount(), 3);
    EXPECT_EQ(performance->table->item(0, 0)->text(), QStringLiteral("Start"));
    EXPECT_EQ(performance->table->item(2, 0)->text(), QString::number(thisYear - 1));
    EXPECT_EQ(performance->table->item(2, 3)->text(), QStringLiteral("1.100,00"));
    EXPECT_DOUBLE_EQ(dicDouble(store.kontoDic(store.findKontoIdx(kDemoBank)), QStringLiteral("Performance1")), 10.0);
    performance->close();
}

// Revenue at a rate the firm's VAT table lacks: the group window says so
// beside its figures and marks the VAT payable, and so does the printed
// statement; the message window says it once, however often the figures
// are recalculated (a period left and chosen again, the statement printed
// twice), and no box comes up.
TEST_F(AppTest, AnUnknownVatRateIsSaidOnceAndMarkedOnScreenAndInPrint)
{
    TestPrompter boxes;
    // The message window lives as long as the application: lines of
    // earlier runs stay in it.
    const auto saidTimes = [] {
        return theApp && theApp->ErrorWin ? theApp->ErrorWin->textView->toPlainText().count(
                                                QStringLiteral("Einnahmebuchung mit unbekanntem Mwst-Satz"))
                                          : 0;
    };
    const qsizetype saidBefore = saidTimes();
    bookHandCheckedJournal(bookingDay());
    {
        ClBuchung &journal = *ClBuchung::adr4c();
        BuchStruct &b = journal.buch(journal.newBuchung());
        b.setDate(bookingDay());
        b.setWert_brutto(11600);
        b.setGeldLinkNew(kDemoKasse);
        b.setGegenLinkNew(kDemoErloese19);
        b.setUmst(1600); // 16 %: in none of the firm's VAT slots
        b.setEuro(true);
        recalcKonten(true);
    }
    EXPECT_EQ(saidTimes(), saidBefore + 1);

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    // 119,00 + 116,00 revenue; the VAT payable of the hand-checked journal
    // (19,00 less 59,50) lacks the 16,00 of the odd booking.
    EXPECT_EQ(profit->einnahmen->text(), QStringLiteral("235,00"));
    EXPECT_EQ(profit->umstText->text(), QStringLiteral("-40,50 (unvollständig)"));
    EXPECT_FALSE(profit->mwstWarnung->isHidden());
    EXPECT_TRUE(profit->mwstWarnung->text().contains(QStringLiteral("mit 16 %"))) << qPrintable(profit->mwstWarnung->text());

    // A period of the day before, then the firm's period again.
    const DayNumber start = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    const DayNumber end = DayNumber(prefLong(QStringLiteral("TimeEnd"), 0));
    const auto choosePeriod = [profit](DayNumber from, DayNumber to) {
        ModalDriver period([from, to](QWidget *w) {
            auto *dialog = qobject_cast<ClZeitraum *>(w);
            ASSERT_NE(dialog, nullptr) << "no period dialog";
            dialog->vonDate->setDateValue(dateOfDayNumber(from));
            dialog->bisDate->setDateValue(dateOfDayNumber(to));
            dialog->ok();
        });
        clickToolbar(profit, QStringLiteral("Zeitraum"));
        EXPECT_TRUE(period.acted());
    };
    choosePeriod(DayNumber(bookingDay() - 1), DayNumber(bookingDay() - 1));
    EXPECT_TRUE(profit->mwstWarnung->isHidden());
    EXPECT_EQ(profit->umstText->text(), QStringLiteral("0,00"));
    choosePeriod(start, end);
    EXPECT_EQ(profit->umstText->text(), QStringLiteral("-40,50 (unvollständig)"));
    EXPECT_FALSE(profit->mwstWarnung->isHidden());

    // The profit statement as a text file, twice.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const QString text = QString::fromUtf8(
            statementAsText(boxes, [profit] { chooseContextMenu(profit->listView(), 0, QStringLiteral("printEUe")); },
                            dataFolder() + QStringLiteral("EUe%1.txt").arg(n), QStringLiteral("In Datei")));
        EXPECT_TRUE(text.contains(QStringLiteral("-40,50 (unvollständig)"))) << qPrintable(text);
    }
    EXPECT_EQ(saidTimes(), saidBefore + 1);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
