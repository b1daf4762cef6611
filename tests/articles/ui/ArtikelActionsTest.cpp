/*
 * Runs the article window's actions against a fresh firm with two articles and checks what they
 * change in articles, files and menus. Message prompts are answered from a queue of expected texts
 * and modal dialogs by a driver, so both have to be set up before the action starts. Articles are
 * shared Dict handles, so a test reads an action's result from the same object it marked. Amounts
 * are whole cents (1990 is 19,90) and quantities are hundredths of a piece (250 is 2,5).
 */
#include "articles/ui/ArtikelActions.h"
#include "articles/ArtikelExports.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ArtikelBundleActions.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/files/TextFile.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentsForArticles.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedPeriod.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

class ArtikelActionsTest : public ::testing::Test {
protected:
    // The stores are set up first, then the two articles, and the window last, because its list is
    // built from what the store holds at calcDisp(0).
    void SetUp() override
    {
        test::freshArticleFirm();
        iniFakturStore();
        // Decimal comma and German number format are fixed here because several tests compare
        // formatted amounts such as "49,75" literally.
        g.decimalSeparator = QStringLiteral(",");
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        ClFaktur::adr4c()->articles = articleStoreServices();
        paper = add("100", "Kopierpapier", 1234);
        book = add("200", "Gartenbuch", 1990);
        window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        tester = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        actions = new ArtikelActions(window.get());
        // Stands in for the article editor: it records the article it is given and opens nothing.
        // It also fails the test if an action passes an article that is not new.
        actions->openEditor = [this](const Dict &a, qint64, bool isNew, bool) {
            opened << a;
            EXPECT_TRUE(isNew);
        };
        window->show();
        window->calcDisp(0);
    }

    // Builds a net, Euro-priced article with its price in sales price row 0. Link and "Pos" come
    // from one counter, so paper gets 1 and book 2. An article added after SetUp appears in the
    // window only after another calcDisp(0).
    Dict add(const char *nr, const char *name, Amount price)
    {
        const Dict a = test::stored(test::article({}));
        setDicLong(a, artkey::kLink, ++lastLink);
        setDicLong(a, QStringLiteral("Pos"), lastLink);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromUtf8(name));
        setDicBool(a, artkey::kNetto, true);
        setDicBool(a, artkey::kEuro, true);
        setDicLong(a, artkey::kMwstIdx, 2);
        setVkPreis(a, 0, price);
        // The link is written after the article has been created, so the index by link is dropped
        // and cannot miss the new number.
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
    // Marks exactly the given articles: the first row replaces the selection and the others extend
    // it. An empty list would leave the old selection as it is. Rows are found by identity, so the
    // Dict passed must be the one the window displays, not an equal copy.
    void mark(std::initializer_list<Dict> articles)
    {
        bool extend = false;
        for (const Dict &a : articles) {
            window->markRow(window->disp().indexOfIdentical(Value(a)), extend);
            extend = true;
        }
    }
    // A document of the kind with one line of the article (pieces) dated on day.
    qint64 document(int kind, DayNumber day, const Dict &article, qint64 pieces)
    {
        // Returns the document's index in the store, which deleteFaktur and faktDic take, and not
        // its number. The number is the index plus one, so the first document has index 0 and
        // number 1.
        ClFaktur &docs = *ClFaktur::adr4c();
        const qint64 i = docs.newFaktur(nullptr, Dict(), true);
        docs.fakt(i).setFStatus(qint16(kind));
        docs.fakt(i).setFFakt_nr(qint32(i + 1));
        docs.setDateOld(i, kind, day);
        const Dict line = Dict::make();
        // The line refers to its article by link number only. That is how a test ties a sale to
        // paper or book.
        setDicLong(line, line::kArtklLink, dicLong(article, artkey::kLink));
        // Quantities are stored in hundredths: 30 pieces become 3000.
        setDicLong(line, line::kAnzahl, pieces * 100);
        dicArray(docs.faktDic(i), line::kLines).append(Value(line));
        return i;
    }

    // Runs the export, answering its save panel with a file of that name in
    // a fresh folder, and returns the file's text after its byte-order mark.
    QString exported(const QString &name, const std::function<void()> &action)
    {
        const QString path = dir.filePath(name);
        {
            // The driver has to exist before action() runs, since the save panel is modal and the
            // action does not return until it is closed. The inner block ends the driver before
            // the file is read.
            test::ModalDriver driver([&path](QWidget *w) {
                auto *panel = qobject_cast<QFileDialog *>(w);
                // A failed ASSERT leaves only this lambda, not the test.
                ASSERT_NE(panel, nullptr);
                panel->selectFile(path);
                // QFileDialog::accept is protected, so the slot is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(panel, "accept");
            });
            action();
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // The byte-order mark is three bytes long. Without one this would cut off text, but the
        // check above has then already failed the test.
        return QString::fromUtf8(bytes.mid(3));
    }

    // The folder and the exported files in it are removed when the fixture is destroyed, so each
    // test starts with an empty one.
    QTemporaryDir dir;
    qint64 lastLink = 0;
    test::FakeClock clock;
    test::TestPrompter prompter;
    // Handles to the stored articles, so a change made by an action shows up here without another
    // lookup.
    Dict paper, book;
    std::unique_ptr<ClArtikelWindow> window;
    // Declared after the window and so destroyed before it, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
    ArtikelActions *actions = nullptr;
    QList<Dict> opened;
};

TEST_F(ArtikelActionsTest, DeleteIsRefusedForArticlesInLiveDocumentsAndBundles)
{
    // The returned index is kept because the same invoice is deleted further down.
    const qint64 live = document(kRechnung, 44000, paper, 3);
    mark({paper});
    // The expectation is a fragment of the prompt with the answer to give. The number in it is the
    // count of documents holding the article, here the one invoice.
    prompter.expect(QStringLiteral("noch in 1 Fakturierungsdatensätzen enthalten"), QStringLiteral("OK"));
    actions->deleteEntry();
    // Deletion is recorded as a flag on the article itself, so the handle stays readable and tells
    // refusal from success.
    EXPECT_FALSE(dicBool(paper, QStringLiteral("Deleted")));

    // Used only in a deleted document: it may go.
    ASSERT_TRUE(ClFaktur::adr4c()->deleteFaktur(live, true));
    mark({paper});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_TRUE(dicBool(paper, QStringLiteral("Deleted")));

    // A member of a bundle that is not deleted with it stays.
    const Dict member = Dict::make();
    // A bundle member is a Dict of its own that names its article by link. The refusal has to find
    // the book through that number.
    setDicLong(member, line::kArtklLink, dicLong(book, artkey::kLink));
    const Dict bundle = add("300", "Gartenset", 4990);
    dicArray(bundle, artkey::kBundleArray).append(Value(member));
    // The bundle was added after the list was built, so it needs a row before it can be marked
    // further down.
    window->calcDisp(0);
    mark({book});
    prompter.expect(
        QStringLiteral("Artikel\n\"Gartenbuch\"\nkann nicht gelöscht werden, weil er noch in 1 Bundle enthalten"),
        QStringLiteral("OK"));
    actions->deleteEntry();
    EXPECT_FALSE(dicBool(book, QStringLiteral("Deleted")));
    // With the bundle in the same selection, no remaining bundle contains the book. One
    // confirmation then deletes both.
    mark({book, bundle});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_TRUE(dicBool(book, QStringLiteral("Deleted")));
    EXPECT_TRUE(dicBool(bundle, QStringLiteral("Deleted")));
    // Zero pending steps proves that every expected prompt really appeared, which the flags alone
    // would not show.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ArtikelActionsTest, DuplicateCopiesTheFirstMarkedArticle)
{
    // Nothing has been marked yet, so the action must return without opening an editor.
    actions->duplizieren();
    EXPECT_TRUE(opened.isEmpty());
    setDicBool(book, QStringLiteral("Inaktiv"), true);
    // The preference is set and the list rebuilt before marking, so that the inactive book has a
    // row to mark.
    setPrefBool(QStringLiteral("ShowInaktiveArtikel"), true);
    window->calcDisp(0);
    mark({book});
    actions->duplizieren();
    ASSERT_EQ(opened.size(), 1);
    const Dict copy = opened.first();
    // The copy must be a separate object, otherwise editing it would change the original. It keeps
    // the name and position of its source and notes the source's link in "SourceLink", but does
    // not inherit the inactive flag.
    EXPECT_FALSE(copy.same(book));
    EXPECT_EQ(dicString(copy, artkey::kBezeich), QStringLiteral("Gartenbuch"));
    EXPECT_EQ(dicLong(copy, QStringLiteral("SourceLink")), dicLong(book, artkey::kLink));
    EXPECT_EQ(dicLong(copy, QStringLiteral("Pos")), dicLong(book, QStringLiteral("Pos")));
    EXPECT_FALSE(dicBool(copy, QStringLiteral("Inaktiv")));

    // The list keeps its sort direction.
    window->tableViewSortDescriptorsDidChange(artkey::kBezeich, true);
    const Array before = window->disp();
    // The names are taken out as plain strings before the second copy is made, so the later
    // comparison uses the order from before it.
    QStringList names;
    for (const Value &v : before.items())
        names << dicString(v.toDict(), artkey::kBezeich);
    mark({paper});
    actions->duplizieren();
    EXPECT_TRUE(ClArtikel::adr4c()->sortAscending());
    // Ascending by name, "Gartenbuch" comes before "Kopierpapier". The store's own data must still
    // start with it after the paper was duplicated.
    EXPECT_EQ(dicString(ClArtikel::adr4c()->data().at(0).toDict(), artkey::kBezeich), names.first());
}

TEST_F(ArtikelActionsTest, EuroConversionRefusesABadFactorAndSkipsEuroArticles)
{
    // Only the book is put outside the Euro. The paper stays a Euro article, so one selection
    // covers both the converted and the skipped case.
    setDicBool(book, artkey::kEuro, false);
    mark({paper, book});
    // A factor of zero cannot be divided by. The action must report it and leave the price at
    // 1990.
    setPrefDouble(QStringLiteral("EuroFaktor"), 0.0);
    prompter.expect(QStringLiteral("Euro-Faktor (0) ist ungültig"), QStringLiteral("OK"));
    actions->convToEuro();
    EXPECT_EQ(getVkPreis(book, 0), 1990);

    // The same selection is used again with a usable factor: 1990 / 2 = 995. The article is then
    // flagged as Euro, which keeps a second run from halving it again.
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    prompter.expect(QStringLiteral("in Euro umrechnen (Preis/2)?"), QStringLiteral("Umrechnen"));
    actions->convToEuro();
    EXPECT_EQ(getVkPreis(book, 0), 995);
    EXPECT_TRUE(dicBool(book, artkey::kEuro));
    EXPECT_EQ(getVkPreis(paper, 0), 1234); // already in Euro
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// Stock 60 now, 10 sold after the chosen year and 30 within it: 70 at the
// year's end, 100 at its start.
TEST_F(ArtikelActionsTest, PublisherInventoryWalksTheStockBack)
{
    const DayNumber yearStart = dayNumberOfDate(dateOfDayMonthYear(1, 1, 2025));
    const DayNumber yearEnd = dayNumberOfDate(dateOfDayMonthYear(31, 12, 2025));
    // 6000 hundredths are the 60 pieces in stock now.
    setDicLong(book, artkey::kBestand, 6000);
    // A sale after the period is added back to reach the year's end: 60 + 10 = 70.
    document(kRechnung, yearEnd + 20, book, 10);
    // Sales inside the period are added back on top of that to reach its start: 70 + 30 = 100.
    document(kRechnung, yearStart + 40, book, 30);
    document(kRechnung, yearStart - 5, book, 99); // before the period: not counted
    // The period is passed only here and the text function takes none, so the stock figures have
    // to be worked out before the text is built.
    ArtikelActions::calcInventoryStock(yearStart, yearEnd);
    const QStringList lines = publisherInventoryText({book}).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("ISBN/Verlagsnummer\tTitel\t")));
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Abschr.satz in %\t")));
    const QStringList fields = lines.at(1).split(u'\t');
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields.at(1), QStringLiteral("Gartenbuch"));
    // The columns have to add up: 100 at the start, less 30 sold, plus 0 bought, leaves 70.
    EXPECT_EQ(fields.at(5), QStringLiteral("100")); // Bestand Vorjahr
    EXPECT_EQ(fields.at(6), QStringLiteral("30"));  // Verkauft
    EXPECT_EQ(fields.at(7), QStringLiteral("0"));   // Einkauf
    EXPECT_EQ(fields.at(8), QStringLiteral("70"));  // Bestand
}

// The bookshop inventory through the save panel: UTF-8 with byte-order
// mark, tabs, German amounts, one column count for every line.
TEST_F(ArtikelActionsTest, BookshopInventoryFileReadsBack)
{
    setDicLong(book, artkey::kBestand, 250);
    setDicStr(book, QStringLiteral("Autor"), QStringLiteral("Erika Muster"));
    mark({paper, book});
    const QStringList lines = exported(QStringLiteral("Inventur Buchhandlung.csv"), [this] {
                                  actions->inventurBuchhandlung();
                              }).split(u'\n', Qt::SkipEmptyParts);
    // One heading line and one line per marked article. The book is the last of them, at index 2.
    ASSERT_EQ(lines.size(), 3);
    for (const QString &line : lines)
        EXPECT_EQ(line.count(u'\t'), 7) << qPrintable(line);
    // 19,90 × 2,5 = 49,75; 60 % of it 29,85; the rest 19,90.
    EXPECT_EQ(lines.at(2), QStringLiteral("Gartenbuch\tErika Muster\t\t19,90\t2,5\t49,75\t29,85\t19,90"));
}

} // namespace

namespace {

TEST_F(ArtikelActionsTest, SupplierMenuListsSuppliersAndSetsTheFirstSupplierRow)
{
    iniPersonStore();
    // Adds a contact to the person store. Membership of group 2 is what makes it a supplier, so
    // the second contact, which has no group set, must not appear in the menu.
    const auto contact = [](qint64 link, const char *nr, const char *name, bool supplier) {
        const Dict p = Dict::make();
        setDicLong(p, QStringLiteral("Link"), link);
        setDicStr(p, QStringLiteral("Nr"), QString::fromLatin1(nr));
        const Dict e = Dict::make();
        setDicStr(e, QStringLiteral("Name1"), QString::fromUtf8(name));
        dicArray(p, QStringLiteral("PersAdrArray")).append(Value(e));
        if (supplier) {
            const IndexSet groups = IndexSet::make();
            groups.add(2);
            setDicObject(p, QStringLiteral("GroupIdxSet"), Value(groups));
        }
        ClPerson::adr4c()->data().append(Value(p));
        ClPerson::adr4c()->clearLinkIndex();
    };
    contact(41, "L1", "Papier Nord GmbH", true);
    contact(42, "K1", "Meier<Hans", false);
    QMenu menu;
    // Four fixed entries fill the positions 0 to 3, and the "-" counts as one of them. Suppliers
    // therefore start at position 4, the number passed to the fill call.
    for (const char *title : {"Nur Lieferanten", "Personenliste", "-", "Kein Lieferant"})
        menu.addAction(QString::fromLatin1(title));
    EXPECT_EQ(actions->fillLieferantMenu(&menu, 4, 0, QString()), 3);
    QStringList titles;
    for (QAction *a : menu.actions())
        titles << a->text();
    // A supplier's title is its number and its name joined by a space.
    EXPECT_EQ(titles.mid(4), QStringList{QStringLiteral("L1 Papier Nord GmbH")});
    EXPECT_TRUE(menu.actions().at(0)->isChecked());

    mark({paper, book});
    prompter.expect(QStringLiteral("auf \"Papier Nord GmbH\" setzen?"), QStringLiteral("Return"));
    // Triggering the entry sets the supplier on all marked articles after one confirmation. Link
    // and name both go into the first supplier row.
    menu.actions().at(4)->trigger();
    for (const Dict &a : {paper, book}) {
        EXPECT_EQ(getLiefLong(a, 0, artkey::kLiefLink), 41);
        EXPECT_EQ(dicString(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kLiefName),
                  QStringLiteral("Papier Nord GmbH"));
    }
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

} // namespace

TEST_F(ArtikelActionsTest, BundlesFromMarkedArticlesAndTargetStockFromInvoices)
{
    // A second action object on the same window, with its own editor hook to replace.
    auto *bundles = new ArtikelBundleActions(window.get());
    bundles->openEditor = [this](const Dict &a, qint64 dispPos, bool isNew, bool) {
        opened << a;
        EXPECT_TRUE(isNew);
        // The position must be a real row, so the new bundle has to be in the displayed list by
        // the time the editor is called.
        EXPECT_GE(dispPos, 0);
    };
    mark({paper, book});
    bundles->buildBundle();
    ASSERT_EQ(opened.size(), 1);
    const Dict set = opened.first();
    // The bundle's price is the sum of its members: 1234 + 1990 = 3224.
    EXPECT_EQ(getVkPreis(set, 0), 1234 + 1990);

    // The prices are recomputed only on "Neu berechnen".
    setVkPreis(book, 0, 2000);
    // The cancelled answer comes first and the confirmed one second, each with its own queued
    // prompt. Afterwards the price is 1234 + 2000 = 3234.
    for (const char *answer : {"Abbrechen", "Neu berechnen"}) {
        mark({set});
        prompter.expect(QStringLiteral("Wirklich die Preise"), QString::fromUtf8(answer));
        bundles->calcBundlePrice();
    }
    EXPECT_EQ(getVkPreis(set, 0), 1234 + 2000);
    EXPECT_TRUE(dicBool(set, QStringLiteral("Changed")));

    // Target stock from the invoices of the last 90 days; today's and the
    // quote's sales do not count.
    DocumentsForArticles documents(ClFaktur::adr4c());
    // Registers a pointer to a local object. It has to be reset to null below, before that object
    // goes out of scope.
    setArticleDocuments(&documents);
    const qint64 today = todayDayNumber();
    document(kRechnung, DayNumber(today - 10), paper, 30);
    document(kRechnung, DayNumber(today), paper, 5);
    document(kAngebot, DayNumber(today - 10), book, 7);
    // Position 4 in the menu is the 90 day choice. The same number is what the action stores in
    // the preference "SollIntervall".
    QAction *ninetyDays = bundles->calcSollMenu->actions().at(4);
    ninetyDays->trigger();
    setArticleDocuments(nullptr);
    EXPECT_EQ(prefLong(QStringLiteral("SollIntervall"), 0), 4);
    EXPECT_TRUE(ninetyDays->isChecked());
    EXPECT_FALSE(bundles->calcSollMenu->actions().at(0)->isChecked());
    // The target is the quantity sold in the interval: 30 pieces, or 3000. Counting today's 5 as
    // well would give 3500.
    EXPECT_EQ(dicLong(paper, artkey::kSollAuto), 3000);
    // An article without counted sales gets no entry at all, rather than a target of zero.
    EXPECT_FALSE(dicHas(book, artkey::kSollAuto));
    EXPECT_EQ(getSollBestand(paper), 3000);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

namespace {

// The mass price change through its dialog: plus 10 % on VK1 of the marked
// articles (marked changed); rounding without end digits is refused and
// changes nothing.
TEST_F(ArtikelActionsTest, MassPriceChangeThroughTheDialog)
{
    mark({paper, book});
    {
        // Enters the percentage and ticks VK1 only, then confirms. The driver acts while changeVK
        // is blocked in its dialog.
        test::ModalDriver driver([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("mulField"))->setText(QStringLiteral("10"));
            w->findChild<QCheckBox *>(QStringLiteral("vk1Check"))->setChecked(true);
            test::ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        actions->changeVK(false);
        EXPECT_TRUE(driver.acted());
    }
    // 1234 × 1,1 = 1357,4, rounded to 1357 cents. 1990 × 1,1 is exactly 2189.
    EXPECT_EQ(getVkPreis(paper, 0), 1357);
    EXPECT_EQ(getVkPreis(book, 0), 2189);
    EXPECT_TRUE(dicBool(book, QStringLiteral("Changed")));

    prompter.expect(QStringLiteral("beim Runden eingetragen sein"), QStringLiteral("OK"));
    {
        test::ModalDriver driver([](QWidget *w) {
            w->findChild<QCheckBox *>(QStringLiteral("roundCheck"))->setChecked(true);
            // Rounding is ticked while its end digits are empty, the combination that the dialog
            // must refuse.
            w->findChild<QLineEdit *>(QStringLiteral("endziffernField"))->clear();
            test::ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        actions->changeVK(false);
    }
    EXPECT_EQ(getVkPreis(book, 0), 2189);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// The extra discount needs a customer marked in the contact list (or its
// group filter): without one the dialog says so and stays open.
TEST_F(ArtikelActionsTest, ExtraDiscountWithoutACustomerStaysOpen)
{
    mark({book});
    prompter.expect(QStringLiteral("Bitte erst im Personen-Fenster einen Kunden markieren"), QStringLiteral("OK"));
    bool stillOpen = false;
    {
        test::ModalDriver driver([&stillOpen](QWidget *w) {
            // This test hands the actions no contact list, so the heading has no customer to name.
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("headerTxt"))->text(), QStringLiteral("? ? ?"));
            test::ModalDriver::clickButton(w, QStringLiteral("okButton"));
            // Visibility is read between the two clicks, since the refused OK must leave the
            // dialog open and Cancel then closes it. Without the Cancel the action would not
            // return.
            stillOpen = w->isVisible();
            test::ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        actions->zusatzRabatt();
    }
    EXPECT_TRUE(stillOpen);
    // The one row is the ordinary price from the fixture. No customer row was added.
    EXPECT_EQ(dicArray(book, artkey::kVkArray).count(), 1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// The stock value of the marked articles; a marked article with negative
// stock shows the notice.
TEST_F(ArtikelActionsTest, StockValueDialog)
{
    setDicLong(book, artkey::kBestand, 250);
    // The paper is at minus one piece from the start but is not marked in the first run, so its
    // stock must not trigger the notice there.
    setDicLong(paper, artkey::kBestand, -100);
    mark({book});
    QStringList shown;
    // Starts as true, so the first check for false also shows that the label was really read.
    bool notice = true;
    auto read = [&](QWidget *w) {
        shown.clear();
        for (const char *name : {"ekNettoTxt", "vk1NettoTxt", "vk1BruttoTxt"})
            shown << w->findChild<QLabel *>(QString::fromLatin1(name))->text();
        notice = w->findChild<QLabel *>(QStringLiteral("negativTxt"))->isVisible();
        test::ModalDriver::clickButton(w, QStringLiteral("okButton"));
    };
    {
        test::ModalDriver driver(read);
        actions->showWarenwert();
    }
    // 19,90 net at 19 % for 2,5 pieces: 49,75 net, 59,20 gross; no purchase price.
    EXPECT_EQ(shown, QStringList({QString(), QStringLiteral("49,75"), QStringLiteral("59,20")}));
    EXPECT_FALSE(notice);
    mark({book, paper});
    {
        test::ModalDriver driver(read);
        actions->showWarenwert();
    }
    EXPECT_TRUE(notice);
}

// The yearly profit table: one line per year of the period with each marked
// article's profit of that year, UTF-8 with byte-order mark.
TEST_F(ArtikelActionsTest, YearlyProfitTableReadsBack)
{
    // Fills in the money values of a document's only line. 2380 gross at 19 % is 2000 net. Less
    // 1000 purchase price, that leaves 1000, or 10,00 profit per piece.
    auto priced = [](qint64 i) {
        const Dict line = dicArray(ClFaktur::adr4c()->faktDic(i), line::kLines).at(0).toDict();
        setDicLong(line, line::kBrutto, 2380);
        setDicLong(line, line::kEkNetto, 1000);
        setDicLong(line, line::kMwst, 1900);
    };
    priced(document(kRechnung, dayNumberOfDate(dateOfDayMonthYear(5, 6, 2024)), book, 2));
    priced(document(kRechnung, dayNumberOfDate(dateOfDayMonthYear(5, 6, 2025)), book, 1));
    mark({paper, book});
    // Fixes the period the export works with to both years, so it does not depend on the clock.
    test::FixedPeriod period(dayNumberOfDate(dateOfDayMonthYear(1, 1, 2024)),
                             dayNumberOfDate(dateOfDayMonthYear(31, 12, 2025)));
    // Two pieces in 2024 give 20,00 and one in 2025 gives 10,00. The paper was never sold but
    // keeps its column with 0,00, and each line ends with a tab.
    EXPECT_EQ(exported(QStringLiteral("OrVi Tabelle.txt"), [this] { actions->exportTabelle(); }),
              QStringLiteral("Jahr\tKopierpapier\tGartenbuch\t\n2024\t0,00\t20,00\t\n2025\t0,00\t10,00\t\n"));
}

} // namespace

namespace {

// The extra discount for the customer marked in the contact list: one
// customer row on each marked article, 10 % below its VK1.
TEST_F(ArtikelActionsTest, ExtraDiscountForTheMarkedCustomer)
{
    const Dict customer = Dict::make();
    setDicLong(customer, QStringLiteral("Link"), 7);
    const Dict entry = Dict::make();
    // The name is stored as surname, "<", first name. The dialog's heading must turn it round to
    // "Hans Meier".
    setDicStr(entry, QStringLiteral("Name1"), QStringLiteral("Meier<Hans"));
    dicArray(customer, QStringLiteral("PersAdrArray")).append(Value(entry));
    ClPerson::adr4c()->data().append(Value(customer));
    ClPersonList persons(ClPerson::adr4c());
    persons.show();
    persons.calcDisp(0);
    // The customer needs a row in the contact list before it can be marked, so the list is shown
    // and calculated first.
    persons.markRow(persons.disp().indexOfIdentical(Value(customer)), false);
    // Points to a local window, so it may be used only until the end of this test.
    actions->personList = &persons;
    mark({book});
    QString header;
    {
        test::ModalDriver driver([&header](QWidget *w) {
            header = w->findChild<QLabel *>(QStringLiteral("headerTxt"))->text();
            w->findChild<QLineEdit *>(QStringLiteral("rabbatField"))->setText(QStringLiteral("10"));
            test::ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        actions->zusatzRabatt();
    }
    EXPECT_EQ(header, QStringLiteral("Individuelle Preise von Hans Meier erstellen/ändern"));
    const Array rows = dicArray(book, artkey::kVkArray);
    // The customer's row stands at index 5, behind the five rows 0 to 4, although the article had
    // just one row before.
    ASSERT_EQ(rows.count(), 6);
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kKundenId), 7);
    // 10 % off the book's VK1: 1990 × 0,9 = 1791.
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kPreis), 1791);
    EXPECT_TRUE(dicBool(book, QStringLiteral("Changed")));
    EXPECT_EQ(dicArray(paper, artkey::kVkArray).count(), 1);
}

} // namespace

// The action menu: with nothing marked only the items for the whole list;
// what later parts of the program bring says that it is not there yet.
TEST_F(ArtikelActionsTest, MenuItemsWithoutAMarkAndThoseNotThereYet)
{
    window->listView()->clearSelection();
    setPrefBool(QStringLiteral("MischungenModul"), true); // the bundles' trade module is on
    // The items are enabled or disabled when the menu is about to show. Emitting the signal by
    // hand does this without opening a menu that would block.
    Q_EMIT window->contextMenu->aboutToShow();
    // Finds an item by its object name. A missing item fails the test and counts as disabled, so a
    // misspelt name cannot pass in the second loop.
    const auto enabled = [this](const char *name) {
        const auto *item = window->contextMenu->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item && item->isEnabled();
    };
    for (const char *name : {"newEntry", "calcGewinn", "newQuilBundle"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char *name : {"editEntry", "deleteEntry", "artikelHistory", "changeVK"})
        EXPECT_FALSE(enabled(name)) << name;

    mark({book});
    // The mark has changed, so the state of the items has to be worked out again before one is
    // triggered.
    Q_EMIT window->contextMenu->aboutToShow();
    prompter.expect(QStringLiteral("Bundle-Modul gibt es noch nicht"), QStringLiteral("OK"));
    window->contextMenu->findChild<QAction *>(QStringLiteral("newQuilBundle"))->trigger();
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
