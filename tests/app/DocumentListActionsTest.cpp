// The document list's actions on the demo firm through the program's own
// wiring: the header editor from the action menu and from the document
// window, merging two invoices into one whose rows and totals are their
// sum, and the receivables overview.

#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClForderungen.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/ClZusammenfassen.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

namespace {

// Finds a document's row by scanning the shown rows for its store index; with rows holding indices
// 7, 3 and 5, index 3 gives row 1. A document the current filter hides gives -1, and the callers
// pass the result on without checking it, so the list has to show every document first, which
// showAll sees to.
qsizetype rowOf(ClFakturList *list, qint64 index)
{
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (list->recordIndexOfRow(r) == index)
            return r;
    return -1;
}

// The list with every document shown.
ClFakturList *showAll(ClFakturList *list)
{
    // A null list is handed straight back, so a test can wrap visibleWindow in this call and check
    // the result once.
    if (!list)
        return nullptr;
    // The entry is looked up by its data value, so neither its position nor its wording in the
    // popup matters.
    list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand; otherwise whatever is connected to it would not run.
    Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    return list;
}

} // namespace

// Runs the same editor twice on one invoice: OK must store the remark, Cancel must leave it alone.
// The second half builds on the first, because the remark stored there is the value that has to
// survive the cancelled edit.
TEST_F(AppTest, TheHeaderEditorFromTheListAndFromTheDocumentWindow)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = showAll(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    ClFaktur *store = ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    // Fetched once and read again after each editor has closed, so the checks below rely on this
    // Dict showing the stored record's later changes.
    const Dict d = store->faktDic(invoice);
    // The driver is set up before the menu item is chosen, so that it is ready when the editor
    // appears.
    ModalDriver remark([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr) << "Kopf bearbeiten opened no header editor";
        editor->bemerkField->setText(QStringLiteral("Aus der Liste"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseContextMenu(list->listView(), int(rowOf(list, invoice)), QStringLiteral("editEntry"));
    settle();
    // A failed ASSERT in the lambda leaves only the lambda, and if no dialog came up the lambda's
    // checks would not have run at all; this line catches that second case.
    EXPECT_TRUE(remark.acted());
    EXPECT_EQ(dicString(d, QStringLiteral("Remark")), QStringLiteral("Aus der Liste"));

    // From the document window's action menu; the window stays named in
    // its document after the editor closed.
    doubleClickRow(list->listView(), int(rowOf(list, invoice)), 1);
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr);
    ModalDriver cancel([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr) << "the document window opened no header editor";
        // The text differs from the stored remark, so a Cancel that saved anyway would show in the
        // comparison below.
        editor->bemerkField->setText(QStringLiteral("verworfen"));
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    window->editData();
    settle();
    EXPECT_TRUE(cancel.acted());
    EXPECT_EQ(dicString(d, QStringLiteral("Remark")), QStringLiteral("Aus der Liste"));
    // The record holds a pointer to its open window under this key, and it must still be this very
    // window after the editor's round trip.
    EXPECT_EQ(dicObject(d, QStringLiteral("OpenDialog")).toObject(), window);
    window->close();
}

// A new document from the list takes the contact marked in the contact
// list and opens beside the article list.
TEST_F(AppTest, ANewDocumentFromTheListTakesTheMarkedContact)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *personen = visibleWindow<ClPersonList>();
    ASSERT_NE(personen, nullptr);
    clickRow(personen->listView(), 1);
    // Row 1 is clicked and its mark saved before the document list comes into play; the link is
    // then read from entry 1 of the same display list, so both lines must keep the same row
    // number.
    personen->saveMarks();
    const qint64 contact = dicLong(personen->disp().at(1).toDict(), QStringLiteral("Link"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = showAll(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    const qint64 before = ClFaktur::adr4c()->count();
    chooseContextMenu(list->listView(), 0, QStringLiteral("newEntry"));
    settle();
    EXPECT_EQ(ClFaktur::adr4c()->count(), before + 1);
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr) << "the new document opened in no window";
    // f_pos gives the new document's index in the store, through which its contact link is
    // compared with the marked one.
    EXPECT_EQ(ClFaktur::adr4c()->fakt(window->f_pos()).fPersLink(), contact);
    EXPECT_NE(visibleWindow<ClArtikelWindow>(), nullptr) << "the article list opens beside it";
    window->close();
}

// The toolbar carries "Erledigen" and "Banking" (the period stays in the
// menu); both wait for a marked document and do what the menu items do.
TEST_F(AppTest, TheDocumentListToolbarClosesTheMarkedDocument)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 2);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = showAll(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    // Opening the list may leave a row selected, and the first checks need the state without one.
    list->listView()->clearSelection();
    settle();
    for (const char *item : {"Erledigen", "Banking"}) {
        QAction *a = toolbarItem(list, QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isVisible()) << item;
        EXPECT_FALSE(a->isEnabled()) << item << " without a marked document";
    }
    QAction *period = toolbarItem(list, QStringLiteral("Zeitraum"));
    // Passes both when the item is absent and when it exists but is hidden.
    EXPECT_TRUE(!period || !period->isVisible()) << "the period is not in the default toolbar";

    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    clickRow(list->listView(), int(rowOf(list, invoice)));
    {
        // The inner block ends this prompter's life before the next one is created, so the refusal
        // and the consent each have their own expected answers.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Abbrechen"));
        clickToolbar(list, QStringLiteral("Erledigen"));
        settle();
    }
    EXPECT_FALSE(ClFaktur::adr4c()->fakt(invoice).flag(kErledigt));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
    // Agreeing to close brings a second question about the stock. Escape declines only that one:
    // the document must still end up closed.
    boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
    clickToolbar(list, QStringLiteral("Erledigen"));
    settle();
    EXPECT_TRUE(ClFaktur::adr4c()->fakt(invoice).flag(kErledigt));
}

// Merges an invoice with its own copy, so the expected result follows from one document: twice its
// lines plus headings, and twice its gross total.
TEST_F(AppTest, MergingTwoInvoicesGivesTheirSumWithHeadings)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = showAll(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    ClFaktur *store = ClFaktur::adr4c();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    // A second invoice of the same contact: a copy of the first.
    const qint64 copy = store->duplicateFaktur(invoice, false);
    ASSERT_GE(copy, 0);
    settle();
    // With all document windows closed, the ClFormular found after the merge can only be the one
    // the merge opened.
    for (auto *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<ClFormular *>(w))
            f->close();
    // Links are kept as well as indices, and each later row lookup turns the link back into a
    // current index through faktIdxForLink.
    const qint64 invoiceLink = store->fakt(invoice).f_link();
    const qint64 copyLink = store->fakt(copy).f_link();
    const qint64 lines = dicArray(store->faktDic(invoice), line::kLines).count();
    const qint64 gross = store->fakt(invoice).fSum_brutto();
    // With a total of zero the doubled sum further down would match even if the merge had lost
    // every amount.
    ASSERT_GT(gross, 0);
    // Both marked by click and Ctrl-click, then the toolbar's action menu.
    list->calcDisp(0);
    clickRow(list->listView(), int(rowOf(list, store->faktIdxForLink(invoiceLink))));
    QAbstractItemView *view = list->listView();
    // The Ctrl-click needs a real position in the view: the row is scrolled into sight first,
    // because visualRect of a row outside the viewport gives no point that can be clicked.
    const QModelIndex second = view->model()->index(int(rowOf(list, store->faktIdxForLink(copyLink))), 1);
    view->scrollTo(second);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualRect(second).center());
    ASSERT_EQ(list->selectedRows().size(), 2);

    ModalDriver options([](QWidget *modal) {
        auto *dialog = qobject_cast<ClZusammenfassen *>(modal);
        ASSERT_NE(dialog, nullptr) << "Zusammenfassen opened no options";
        dialog->withHeaderCheck->setChecked(true);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    QAction *merge = findItem(list->funktionPopup->menu(), QStringLiteral("zusammenfassen"));
    ASSERT_NE(merge, nullptr);
    merge->trigger();
    settle();
    EXPECT_TRUE(options.acted());
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr) << "the merged document opened in no window";
    const qint64 merged = window->f_pos();
    EXPECT_NE(store->fakt(merged).f_link(), invoiceLink);
    const Array mergedLines = dicArray(store->faktDic(merged), line::kLines);
    // An invoice of 4 lines gives 2 * 4 + 6 = 14: three headings, 4 lines, three headings, 4
    // lines.
    EXPECT_EQ(mergedLines.count(), 2 * lines + 6) << "three heading lines before each invoice's lines";
    // Counted from 0, entry 1 is the middle one of the first three heading lines.
    const QString heading = dicString(mergedLines.at(1).toDict(), line::kBezeich);
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Rechnung Nr. "))) << heading.toStdString();
    // Equality also shows that the heading lines add nothing to the total.
    EXPECT_EQ(store->fakt(merged).fSum_brutto(), 2 * gross) << "the merged rows sum to both invoices";
    EXPECT_EQ(store->fakt(merged).fPersLink(), store->fakt(store->faktIdxForLink(invoiceLink)).fPersLink());
    window->close();

    // The receivables overview opens from the same menu.
    ModalDriver receivables([](QWidget *modal) {
        auto *dialog = qobject_cast<ClForderungen *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Checks only that an amount is shown, not which one.
        EXPECT_FALSE(dialog->rechBruttoField->text().isEmpty());
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseContextMenu(list->listView(), 0, QStringLiteral("showForderungen"));
    settle();
    EXPECT_TRUE(receivables.acted());
}

// The DHL file of the marked invoice, from the list's action menu: UTF-8
// with byte-order mark, the header and one line, 19 columns each, the
// sender as entered on the settings' page "Versand".
TEST_F(AppTest, TheDhlExportWritesTheMarkedDocumentIntoTheChosenFile)
{
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    // Each pair is a field's object name and the text typed into it. keyClicks adds to what a
    // field already holds, so the exact comparisons at the end need these fields to start empty.
    for (const auto &[field, text] :
         {std::pair{"dhlAbsenderName1Field", "Schreiber Versand"}, std::pair{"dhlAbsenderPLZField", "28199"},
          std::pair{"dhlAbrechnungsnummerField", "22222222220101"}}) {
        auto *edit = settings->findChild<QLineEdit *>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    settings->okButton->click();

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = showAll(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    const int row = int(rowOf(list, invoice));
    clickRow(list->listView(), row);
    // The folder and the file in it are deleted when this object goes out of scope, so everything
    // is read inside the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Versand.csv"));
    ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
    chooseContextMenu(list->listView(), row, QStringLiteral("exportDHL"));
    settle();
    EXPECT_TRUE(panel.acted());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no file written";
    const QByteArray data = f.readAll();
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark; SkipEmptyParts drops the empty piece after a closing line
    // break, which would otherwise count as a third line.
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Sendungsreferenz;Sendungsdatum;Absender Name 1")));
    // 18 semicolons separate 19 columns, so the last one has index 18. The plain split below
    // relies on this count too, as a semicolon inside a quoted text would shift the columns.
    EXPECT_EQ(lines.at(1).count(u';'), 18);
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("V01PAK")));
    const QStringList fields = lines.at(1).split(u';');
    // Names are written in quotes, while the postcode and the billing number below stand without
    // them.
    EXPECT_EQ(fields.at(2), QStringLiteral("\"Schreiber Versand\""));
    EXPECT_EQ(fields.at(3), QStringLiteral("\"\"")) << "a filled sender takes no firm data";
    EXPECT_EQ(fields.at(6), QStringLiteral("28199"));
    EXPECT_EQ(fields.at(18), QStringLiteral("22222222220101"));
}
