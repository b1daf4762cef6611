// The chart of accounts and the fixed assets on the demo firm through the
// program's own wiring: the account list opened from the window menu, a
// new account by the toolbar and its editor, the VAT-only account refused
// when deleted, an account put into a group by the "Gruppe" menu and
// coloured through the colour dialog, the journal on the marked account,
// a drag in the user's order kept through a quit and a new start; the
// journal's account gesture turning the account list to the account's
// tab, and a new booking taking the account marked there; an
// asset made with its accounts, rule and bookings in one step and its
// asset table printed.

#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ui/ClAfaList.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "framework/ui/ClMyDatePicker.h"
#include "output/ui/ClAusgabe.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>

using namespace orv;
using namespace orv::test;

namespace {

// The names of the counter accounts in the table's order.
QStringList gegenkontenInOrder()
{
    const ClKonto &k = *ClKonto::adr4c();
    QStringList names;
    for (qint64 i = 0; i < k.count(); ++i)
        if (!k.konto(i).deleted() && !k.konto(i).geldkto())
            names << dicString(k.kontoDic(i), QStringLiteral("Name"));
    return names;
}

} // namespace

TEST_F(AppTest, AccountListFromTheWindowMenu)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *konten = visibleWindow<ClKontoList>();
    ASSERT_NE(konten, nullptr) << "the window menu opened no account list";
    ClKonto &store = *ClKonto::adr4c();

    // A new money account from the toolbar, typed into its editor.
    konten->setFilter(kKontoFilterGeld);
    const qint64 before = store.count();
    ModalDriver editor([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("bezeichnungField"))->setText(QStringLiteral("Sparkasse"));
        w->findChild<QLineEdit *>(QStringLiteral("kontoNrField"))->setText(QStringLiteral("1210"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(konten, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted()) << "New opened no account editor";
    ASSERT_EQ(store.count(), before + 1);
    const qsizetype sparkasse = rowNamed(konten, QStringLiteral("Sparkasse"));
    ASSERT_GE(sparkasse, 0) << "the new account is not shown";
    const KontoStruct &neu = store.konto(konten->recordIndexOfRow(sparkasse));
    EXPECT_TRUE(neu.geldkto());
    EXPECT_EQ(neu.datev_nr(), 1210);

    // The counter accounts: the VAT-only account cannot be deleted.
    konten->setFilter(kKontoFilterGegen);
    const qsizetype solo = rowNamed(konten, QStringLiteral("Reine Steuerbeträge (MwSt)"));
    ASSERT_GE(solo, 0);
    clickRow(konten->listView(), int(solo));
    boxes.expect(QStringLiteral("wirklich löschen"), QStringLiteral("Ja"));
    boxes.expect(QStringLiteral("darf nicht gelöscht werden"), QStringLiteral("OK"));
    clickToolbar(konten, QStringLiteral("Delete"));
    EXPECT_FALSE(store.konto(store.findKontoIdx(kMwstSoloLink)).deleted());

    // "Miete" into the group "Wareneinkauf" and coloured.
    const qint64 miete = store.konto(konten->recordIndexOfRow(rowNamed(konten, QStringLiteral("Miete")))).ktoLink();
    chooseContextMenu(konten->listView(), int(rowNamed(konten, QStringLiteral("Miete"))),
                      QStringLiteral("Gruppe/03 Wareneinkauf"));
    EXPECT_EQ(store.konto(store.findKontoIdx(miete)).gruppeLink(), 3);
    ModalDriver colour([](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        ASSERT_NE(dialog, nullptr) << "no colour dialog";
        dialog->setCurrentColor(QColor(200, 0, 0));
        dialog->accept();
    });
    chooseContextMenu(konten->listView(), int(rowNamed(konten, QStringLiteral("Miete"))),
                      QStringLiteral("changeColor"));
    ASSERT_TRUE(colour.acted());
    const Dict mieteDic = store.kontoDic(store.findKontoIdx(miete));
    EXPECT_EQ(dicObject(mieteDic, QStringLiteral("Color")).kind(), Value::Kind::Color);
    EXPECT_TRUE(dicBool(mieteDic, QStringLiteral("Changed")));

    // The journal on the marked account.
    chooseContextMenu(konten->listView(), int(rowNamed(konten, QStringLiteral("Miete"))),
                      QStringLiteral("showBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr) << "no journal came up";
    EXPECT_EQ(journal->filter(), kBuchFilterMarkedKonten);

    // The list output of the accounts, with formats of its own.
    clickToolbar(konten, QStringLiteral("Print"));
    auto *output = visibleWindow<ClAusgabe>();
    ASSERT_NE(output, nullptr) << "the account list's Drucken opened no list output";
    EXPECT_EQ(output->windowTitle(), QStringLiteral("Konten drucken/exportieren"));
    output->close();

    // "Miete" dragged to the top of the user's order, kept through a quit and a start.
    konten->tableViewSortDescriptorsDidChange(QStringLiteral("Pos"), true);
    const qsizetype from = rowNamed(konten, QStringLiteral("Miete"));
    std::unique_ptr<QMimeData> mime(konten->rowsMimeData({from}));
    ASSERT_TRUE(konten->dropRows(mime.get(), 0));
    const QStringList order = gegenkontenInOrder();
    ASSERT_EQ(order.first(), QStringLiteral("Miete"));
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    EXPECT_EQ(gegenkontenInOrder(), order);
}

TEST_F(AppTest, JournalGestureOpensTheAccountList)
{
    TestPrompter boxes;
    ClBuchung &store = *ClBuchung::adr4c();
    const qint64 b = store.newBuchung();
    setDicStr(store.buchDic(b), QStringLiteral("Name"), QStringLiteral("Kassenbuchung"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *journal = visibleWindow<ClBuchungList>();
    ASSERT_NE(journal, nullptr);
    journal->setFilter(kBuchFilterPeriod);
    const qsizetype row = rowNamed(journal, QStringLiteral("Kassenbuchung"));
    ASSERT_GE(row, 0);
    // The Alt-click on "Von", as its menu command.
    chooseContextMenu(journal->listView(), int(row), QStringLiteral("showGeldKonto"));
    auto *konten = qobject_cast<ClKontoList *>(controller()->window(QStringLiteral("Konten")));
    ASSERT_NE(konten, nullptr);
    EXPECT_TRUE(konten->isVisible()) << "the account list did not open";
    const ClKonto &k = *ClKonto::adr4c();
    EXPECT_TRUE(k.konto(k.findKontoIdx(store.buch(b).geldLinkNew())).mark());
    EXPECT_EQ(journal->filter(), kBuchFilterMarkedKonten);
    // The account list shows the account's tab: money for "Von", counter for "Nach".
    EXPECT_EQ(konten->filter(), kKontoFilterGeld);
    const qsizetype shown = rowNamed(journal, QStringLiteral("Kassenbuchung"));
    ASSERT_GE(shown, 0);
    chooseContextMenu(journal->listView(), int(shown), QStringLiteral("showGegenKonto"));
    EXPECT_EQ(konten->filter(), kKontoFilterGegen);

    // While the account list is open, a new booking takes the account marked there.
    clickRow(konten->listView(), int(rowNamed(konten, QStringLiteral("Miete"))));
    BookingEditorsKept editor(QStringList{QStringLiteral("cancelButton")});
    clickToolbar(journal, QStringLiteral("New"));
    EXPECT_EQ(editor.shown.value(0).trimmed().toStdString(), "1000 Kasse -> Miete");
}

TEST_F(AppTest, AccountsRefuseAReorderUnlessSortedByPosition)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *konten = visibleWindow<ClKontoList>();
    ASSERT_NE(konten, nullptr);
    konten->setFilter(kKontoFilterGegen);
    konten->tableViewSortDescriptorsDidChange(QStringLiteral("Name"), true);
    const QStringList order = gegenkontenInOrder();
    std::unique_ptr<QMimeData> mime(konten->rowsMimeData({1}));
    boxes.expect(QStringLiteral("Zum Umordnen muss nach Position sortiert sein"), QStringLiteral("OK"));
    EXPECT_FALSE(konten->dropRows(mime.get(), 0));
    EXPECT_EQ(gegenkontenInOrder(), order);
}

TEST_F(AppTest, AssetWithItsBookingsAndTable)
{
    TestPrompter boxes;
    const QString pdf = dataFolder() + QStringLiteral("AfA.pdf");
    ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openAfa"));
    auto *list = visibleWindow<ClAfaList>();
    ASSERT_NE(list, nullptr) << "the window menu opened no asset list";
    ClBuchung &journal = *ClBuchung::adr4c();
    const qint64 bookings = journal.count();
    const qint64 rules = journal.count(BuchTable::Regeln);
    const qint64 accounts = ClKonto::adr4c()->count();

    ModalDriver editor([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("bezeichnungField"))->setText(QStringLiteral("Laptop"));
        w->findChild<ClMyDatePicker *>(QStringLiteral("kaufDate"))->setDateValue(dateOfDayMonthYear(15, 3, 2024));
        w->findChild<QLineEdit *>(QStringLiteral("nettoField"))->setText(QStringLiteral("3600,00"));
        w->findChild<QLineEdit *>(QStringLiteral("jahreField"))->setText(QStringLiteral("3"));
        w->findChild<QLineEdit *>(QStringLiteral("nameGegenkontoField"))->setText(QStringLiteral("AfA Laptop"));
        ModalDriver::clickButton(w, QStringLiteral("createButton"));
    });
    clickToolbar(list, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted()) << "New opened no asset editor";
    ClAfa &assets = *ClAfa::adr4c();
    ASSERT_EQ(assets.count(), 1);
    EXPECT_EQ(assets.afa(0).angelegt(), 1);
    EXPECT_EQ(ClKonto::adr4c()->count(), accounts + 2);
    ASSERT_EQ(journal.count(BuchTable::Regeln), rules + 1);
    EXPECT_EQ(journal.buch(rules, BuchTable::Regeln).wert_brutto(), 10000);
    EXPECT_EQ(journal.count(), bookings + 3);
    ASSERT_EQ(list->numberOfRows(), 1);

    clickRow(list->listView(), 0);
    clickToolbar(list, QStringLiteral("Print"));
    ASSERT_NE(list->preview(), nullptr);
    const QString text = pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Laptop"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("3.600,00"))) << qPrintable(text);
    list->preview()->close();
    ClGraphic::setPrintPanel({});
    ClGraphic::forgetPrintSettings();
}
