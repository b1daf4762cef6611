#include "articles/ui/ArtikelActions.h"
#include "articles/ui/ArtikelBundleActions.h"
#include "articles/ArtikelExports.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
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
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

class ArtikelActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::freshArticleFirm();
        iniFakturStore();
        g.decimalSeparator = QStringLiteral(",");
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        ClFaktur::adr4c()->articles = articleStoreServices();
        paper = add("100", "Kopierpapier", 1234);
        book = add("200", "Gartenbuch", 1990);
        window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        tester = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        actions = new ArtikelActions(window.get());
        actions->openEditor = [this](const Dict &a, qint64, bool isNew, bool) {
            opened << a;
            EXPECT_TRUE(isNew);
        };
        window->show();
        window->calcDisp(0);
    }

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
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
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
        ClFaktur &docs = *ClFaktur::adr4c();
        const qint64 i = docs.newFaktur(nullptr, Dict(), true);
        docs.fakt(i).setFStatus(qint16(kind));
        docs.fakt(i).setFFakt_nr(qint32(i + 1));
        docs.setDateOld(i, kind, day);
        const Dict line = Dict::make();
        setDicLong(line, line::kArtklLink, dicLong(article, artkey::kLink));
        setDicLong(line, line::kAnzahl, pieces * 100);
        dicArray(docs.faktDic(i), line::kLines).append(Value(line));
        return i;
    }

    qint64 lastLink = 0;
    test::FakeClock clock;
    test::TestPrompter prompter;
    Dict paper, book;
    std::unique_ptr<ClArtikelWindow> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
    ArtikelActions *actions = nullptr;
    QList<Dict> opened;
};

TEST_F(ArtikelActionsTest, DeleteIsRefusedForArticlesInLiveDocumentsAndBundles)
{
    const qint64 live = document(kRechnung, 44000, paper, 3);
    mark({paper});
    prompter.expect(QStringLiteral("noch in 1 Fakturierungsdatensätzen enthalten"), QStringLiteral("OK"));
    actions->deleteEntry();
    EXPECT_FALSE(dicBool(paper, QStringLiteral("Deleted")));

    // Used only in a deleted document: it may go.
    ASSERT_TRUE(ClFaktur::adr4c()->deleteFaktur(live, true));
    mark({paper});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_TRUE(dicBool(paper, QStringLiteral("Deleted")));

    // A member of a bundle that is not deleted with it stays.
    const Dict member = Dict::make();
    setDicLong(member, line::kArtklLink, dicLong(book, artkey::kLink));
    const Dict bundle = add("300", "Gartenset", 4990);
    dicArray(bundle, artkey::kBundleArray).append(Value(member));
    window->calcDisp(0);
    mark({book});
    prompter.expect(QStringLiteral("Artikel\n\"Gartenbuch\"\nkann nicht gelöscht werden, weil er noch in 1 Bundles"),
                    QStringLiteral("OK"));
    actions->deleteEntry();
    EXPECT_FALSE(dicBool(book, QStringLiteral("Deleted")));
    mark({book, bundle});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_TRUE(dicBool(book, QStringLiteral("Deleted")));
    EXPECT_TRUE(dicBool(bundle, QStringLiteral("Deleted")));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ArtikelActionsTest, DuplicateCopiesTheFirstMarkedArticle)
{
    actions->duplizieren();
    EXPECT_TRUE(opened.isEmpty());
    setDicBool(book, QStringLiteral("Inaktiv"), true);
    setPrefBool(QStringLiteral("ShowInaktiveArtikel"), true);
    window->calcDisp(0);
    mark({book});
    actions->duplizieren();
    ASSERT_EQ(opened.size(), 1);
    const Dict copy = opened.first();
    EXPECT_FALSE(copy.same(book));
    EXPECT_EQ(dicString(copy, artkey::kBezeich), QStringLiteral("Gartenbuch"));
    EXPECT_EQ(dicLong(copy, QStringLiteral("SourceLink")), dicLong(book, artkey::kLink));
    EXPECT_EQ(dicLong(copy, QStringLiteral("Pos")), dicLong(book, QStringLiteral("Pos")));
    EXPECT_FALSE(dicBool(copy, QStringLiteral("Inaktiv")));
}

TEST_F(ArtikelActionsTest, EuroConversionRefusesABadFactorAndSkipsEuroArticles)
{
    setDicBool(book, artkey::kEuro, false);
    mark({paper, book});
    setPrefDouble(QStringLiteral("EuroFaktor"), 0.0);
    prompter.expect(QStringLiteral("Euro-Faktor (0) ist ungültig"), QStringLiteral("OK"));
    actions->convToEuro();
    EXPECT_EQ(getVkPreis(book, 0), 1990);

    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    prompter.expect(QStringLiteral("in Euro umrechnen (Preis/2) ?"), QStringLiteral("Umrechnen"));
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
    setDicLong(book, artkey::kBestand, 6000);
    document(kRechnung, yearEnd + 20, book, 10);
    document(kRechnung, yearStart + 40, book, 30);
    document(kRechnung, yearStart - 5, book, 99); // before the period: not counted
    ArtikelActions::calcInventoryStock(yearStart, yearEnd);
    const QStringList lines = publisherInventoryText({book}).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("ISBN/Verlagsnummer\tTitel\t")));
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Abschr.satz in %\t")));
    const QStringList fields = lines.at(1).split(u'\t');
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields.at(1), QStringLiteral("Gartenbuch"));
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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inventur Buchhandlung.csv"));
    {
        test::ModalDriver driver([&path](QWidget *w) {
            auto *panel = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(panel, nullptr);
            panel->selectFile(path);
            QMetaObject::invokeMethod(panel, "accept");
        });
        actions->inventurBuchhandlung();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u'\n', Qt::SkipEmptyParts);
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
    for (const char *title : {"Nur Lieferanten", "Personenliste", "-", "Kein Lieferant"})
        menu.addAction(QString::fromLatin1(title));
    EXPECT_EQ(actions->fillLieferantMenu(&menu, 4, 0, QString()), 3);
    QStringList titles;
    for (QAction *a : menu.actions())
        titles << a->text();
    EXPECT_EQ(titles.mid(4), QStringList{QStringLiteral("L1 Papier Nord GmbH")});
    EXPECT_TRUE(menu.actions().at(0)->isChecked());

    mark({paper, book});
    prompter.expect(QStringLiteral("auf \"Papier Nord GmbH\" setzen?"), QStringLiteral("Return"));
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
    auto *bundles = new ArtikelBundleActions(window.get());
    bundles->openEditor = [this](const Dict &a, qint64 dispPos, bool isNew, bool) {
        opened << a;
        EXPECT_TRUE(isNew);
        EXPECT_GE(dispPos, 0);
    };
    mark({paper, book});
    bundles->buildBundle();
    ASSERT_EQ(opened.size(), 1);
    const Dict set = opened.first();
    EXPECT_EQ(getVkPreis(set, 0), 1234 + 1990);

    // The prices are recomputed only on "Neu berechnen".
    setVkPreis(book, 0, 2000);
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
    setArticleDocuments(&documents);
    const qint64 today = todayDayNumber();
    document(kRechnung, DayNumber(today - 10), paper, 30);
    document(kRechnung, DayNumber(today), paper, 5);
    document(kAngebot, DayNumber(today - 10), book, 7);
    QAction *ninetyDays = bundles->calcSollMenu->actions().at(4);
    ninetyDays->trigger();
    setArticleDocuments(nullptr);
    EXPECT_EQ(prefLong(QStringLiteral("SollIntervall"), 0), 4);
    EXPECT_TRUE(ninetyDays->isChecked());
    EXPECT_FALSE(bundles->calcSollMenu->actions().at(0)->isChecked());
    EXPECT_EQ(dicLong(paper, artkey::kSollAuto), 3000);
    EXPECT_FALSE(dicHas(book, artkey::kSollAuto));
    EXPECT_EQ(getSollBestand(paper), 3000);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
