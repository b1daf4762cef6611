/*
 * Tests the article window against a small store of five articles, each made to fall into or out
 * of a certain filter. The window picks its rows from the store into disp() whenever a filter, a
 * search or calcDisp() asks for it; the helpers read numbers and cells from there. Sorting acts on
 * the store itself, marked rows are handed to an open document, and clicks in the contact list set
 * a supplier filter kept in the store. FakeDocuments and TestPrompter stand in for the open form
 * and the user.
 */
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ArticleDocuments.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// A document that records what it was given.
class FakeDocuments : public ArticleDocuments {
public:
    bool front = true, draft = true;
    // Number of articles accepted before insertArticle() refuses. 100 is more than a test here
    // hands over, so by default nothing is refused.
    int refuseAfter = 100;
    QStringList inserted;
    int recalcs = 0, sales = 0;
    bool hasFrontDocument() const override { return front; }
    bool frontDocumentIsDraft() const override { return draft; }
    int insertArticle(const Dict &article) override
    {
        // A refused article is not recorded, so the list holds just the accepted ones. With
        // refuseAfter = 1 the first article gets 0 and the second -1.
        if (inserted.size() >= refuseAfter)
            return -1;
        inserted << dicString(article, artkey::kNr);
        return 0;
    }
    void recalcOrderedQuantities() override { ++recalcs; }
    void calcArticleSales(bool) override { ++sales; }
};

// SetUp() fills the store but opens no window, so a test can still change records or groups before
// it calls open().
class ArtikelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::freshArticleFirm();
        // The cell and label texts compared below depend on these global formats and currency
        // symbols.
        g.decimalSeparator = QStringLiteral(",");
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
        setPrefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
        // Stock and target are in hundredths of a piece: 50 in stock against a target of 80, which
        // puts this article below target.
        add("100", "Holzschraube 4x40", 1234, true,
            {{"Bestand", Value(qint64(5000))}, {"SollMan", Value(qint64(8000))}});
        // The only article here with tax index 1, a gross price and supplier 42.
        const Dict book = add("200", "Gartenbuch", 1990, false, {{"MwstIdx", Value(qint64(1))}});
        setLiefLong(book, 0, artkey::kLiefLink, 42);
        setLiefString(book, 0, artkey::kBestellNr, QStringLiteral("3-12-345"));
        // The deleted article keeps its place in the store's data. Positions in data() and rows in
        // the window therefore differ from here on.
        add("300", "Alte Feile", 500, true, {{"Deleted", Value(true)}});
        add("400", "Abschnitt", 0, true, {{"FormArtklType", Value(qint64(1))}});
        // Hidden by default because it is inactive. It is also the one article priced in the other
        // currency and the one supplied by 77.
        const Dict other = add("500", "Fremdwährung", 1000, true, {{"Inaktiv", Value(true)}});
        setDicBool(other, artkey::kEuro, false);
        setLiefLong(other, 0, artkey::kLiefLink, 77);
    }
    // A test registers a FakeDocuments that lives in its own body. The pointer must be taken back
    // here, or it would outlast the object.
    void TearDown() override { setArticleDocuments(nullptr); }

    // The extra fields go in first and the fixed ones are written over them, so a Link or number
    // passed in `more` would be lost. The tax index is the exception: a given one is kept,
    // otherwise it becomes 2.
    Dict add(const char *nr, const char *name, Amount price, bool net,
             std::initializer_list<std::pair<const char *, Value>> more)
    {
        const Dict a = test::stored(test::article(more));
        setDicLong(a, artkey::kLink, ++lastLink);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromUtf8(name));
        setDicBool(a, artkey::kNetto, net);
        setDicBool(a, artkey::kEuro, true);
        if (!a.contains(artkey::kMwstIdx))
            setDicLong(a, artkey::kMwstIdx, 2);
        setVkPreis(a, 0, price);
        return a;
    }

    // Call this after the store is prepared as the test needs it; the expected rows are then those
    // of a freshly opened window.
    void open()
    {
        window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        tester = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QStringList shownNumbers() const
    {
        QStringList out;
        for (const Value &v : window->disp().items())
            out << dicString(v.toDict(), artkey::kNr);
        return out;
    }

    // The row counts shown articles, not stored ones: row 2 is article 400, because the deleted
    // 300 is left out.
    QString cell(qsizetype row, const char *ident) const
    {
        return window->objectValue(QString::fromLatin1(ident), row).toString();
    }

    void search(const QString &text)
    {
        // Setting the string alone changes no rows; the recalculation has to follow.
        window->searchstring = text;
        window->calcDisp(1);
    }

    // Raised before use, so the five articles get Links 1 to 5 in the order they are added.
    qint64 lastLink = 0;
    test::FakeClock clock;
    std::unique_ptr<ClArtikelWindow> window;
    // Declared after the window so that it is destroyed first and never watches a model that is
    // gone.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(ArtikelWindowTest, FixedFiltersAndSearch)
{
    open();
    // The deleted article 300 and the inactive 500 are missing from the normal view.
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400"}));
    const struct {
        qint64 filter;
        QStringList numbers;
    } cases[] = {
        {ClArtikelWindow::BelowTarget, {"100"}},
        {ClArtikelWindow::Deleted, {"300"}},
        {ClArtikelWindow::Nothing, {}},
        {ClArtikelWindow::AllArticles, {"100", "200", "400"}},
    };
    // AllArticles comes last in the table so that the searches below start from the full view.
    for (const auto &c : cases) {
        window->changeFilter(c.filter);
        EXPECT_EQ(shownNumbers(), c.numbers) << c.filter;
    }

    // Order numbers are found also without their hyphens, not the other way round.
    for (const auto &[word, numbers] :
         {std::pair{"312345", QStringList{"200"}}, std::pair{"3-12-345", QStringList{"200"}},
          std::pair{"schraube", QStringList{"100"}}, std::pair{"gibtsnicht", QStringList{}}}) {
        search(QString::fromLatin1(word));
        EXPECT_EQ(shownNumbers(), numbers) << word;
    }
    // An empty text ends the search; otherwise the last word, which finds nothing, would still
    // limit the rows below.
    search(QString());

    // Toggling the box both stores the preference and recalculates the rows, so no calcDisp() is
    // needed.
    window->showInaktiveBut->setChecked(true);
    EXPECT_TRUE(prefBool(QStringLiteral("ShowInaktiveArtikel"), false));
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400", "500"}));

    // The supplier filter: the supplier's articles and those without supplier.
    ClArtikel::adr4c()->liefFilterLink = 42;
    // The supplier link is a plain field of the store, so the window learns of it only through a
    // recalculation. Article 500 drops out because its supplier is 77, while 100 and 400 have
    // none.
    window->calcDisp(0);
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400"}));
    // Showing everything also clears the supplier filter and recalculates by itself.
    window->filter_all(nullptr);
    EXPECT_EQ(ClArtikel::adr4c()->liefFilterLink, 0);
    EXPECT_EQ(shownNumbers().size(), 4);
}

// The texts searched are read once; an edit, a supplier's order number
// changed inside its row and the quick search (number and designation only)
// show in the next search.
TEST_F(ArtikelWindowTest, SearchSeesEveryChange)
{
    const Array data = ClArtikel::adr4c()->data();
    // The supplier row exists before the first search, so the later change to 7-77 alters a row
    // already read and does not add one.
    setLiefString(data.at(0).toDict(), 0, artkey::kBestellNr, QStringLiteral("1-11"));
    open();
    search(QStringLiteral("schraube"));
    EXPECT_EQ(shownNumbers(), QStringList({"100"}));
    // The word moves from the first article to the second. Texts kept from the first search would
    // still find 100 and miss 200.
    setDicStr(data.at(0).toDict(), artkey::kBezeich, QStringLiteral("Holzdübel"));
    setDicStr(data.at(1).toDict(), artkey::kBezeich, QStringLiteral("Gartenschraube"));
    search(QStringLiteral("schraube"));
    EXPECT_EQ(shownNumbers(), QStringList({"200"}));
    setLiefString(data.at(0).toDict(), 0, artkey::kBestellNr, QStringLiteral("7-77"));
    for (const auto &[quick, numbers] :
         {std::pair{false, QStringList{"100"}}, std::pair{true, QStringList{}}, std::pair{false, QStringList{"100"}}}) {
        // The order number 7-77 is found as 777 only while the quick search is off. Switching it
        // on and off again shows that neither mode leaves its texts behind for the other.
        ClArtikel::adr4c()->artklQuickSearch = quick;
        search(QStringLiteral("777"));
        EXPECT_EQ(shownNumbers(), numbers) << quick;
    }
}

TEST_F(ArtikelWindowTest, GroupFilters)
{
    const Array groups = ClArtikel::adr4c()->groupArray();
    // A group's filter is FirstGroup plus its position in this array, so Holz is FirstGroup and
    // the next one FirstGroup + 1. Its Link, here 3, is what articles refer to.
    groups.append(Value(test::article({{"Link", Value(qint64(3))}, {"Name", Value(QStringLiteral("Holz"))}})));
    // A condition group has no members of its own; the articles are chosen by comparing a field
    // with the value, which is kept as text.
    groups.append(Value(test::article({{"Link", Value(qint64(4))},
                                       {"Name", Value(QStringLiteral("Viel Umsatz"))},
                                       {"GroupCondition", Value(true)},
                                       {"ConditionField", Value(qint64(3))},
                                       {"ConditionOperator", Value(qint64(3))},
                                       {"ConditionValue", Value(QStringLiteral("10"))}})));
    // Puts article 200 into Holz by the group's Link, not by its position.
    dicIndexSet(ClArtikel::adr4c()->data().at(1).toDict(), QStringLiteral("GroupIdxSet")).add(3);
    // A stored combination plays no part outside the group filters.
    dicIndexSet(ClArtikel::adr4c()->baseDic(), QStringLiteral("GroupPosIdxSet")).add(3);
    open();
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400"}));
    // Every group once in the filter pop-up, at its tag's place, also when
    // the window shows again; filter 9 is hidden outside a network.
    window->show();
    // Hiding and showing again would list the groups twice if the pop-up were added to instead of
    // rebuilt.
    window->hide();
    window->show();
    int holz = 0;
    for (int i = 0; i < window->filterPopup->count(); ++i)
        holz += window->filterPopup->itemText(i) == QLatin1String("Holz");
    EXPECT_EQ(holz, 1);
    // Position and tag have to be equal, so an item that is not offered still keeps its place in
    // the pop-up.
    EXPECT_EQ(window->filterPopup->findData(qint64(ClArtikelWindow::FirstGroup)), int(ClArtikelWindow::FirstGroup));
    EXPECT_EQ(window->filterPopup->findData(qint64(ClArtikelWindow::WithSyncData)), int(ClArtikelWindow::WithSyncData));
    window->changeFilter(ClArtikelWindow::FirstGroup);
    EXPECT_EQ(shownNumbers(), QStringList({"200"}));
    window->changeFilter(ClArtikelWindow::FirstGroup + 1); // stock of at least 10 pieces
    // Article 100 has 5000 in its stock field, that is 50 pieces, which meets the 10 asked for;
    // the others have no stock entered.
    EXPECT_EQ(shownNumbers(), QStringList({"100"}));
    // Filter 12 asks for the combination, preset from the stored one.
    {
        // The window creates this dialog itself, so the test can reach it only through the widget
        // passed to the callback.
        test::ModalDriver cancel([](QWidget *w) { test::ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
        window->changeFilter(ClArtikelWindow::GroupCombination);
    }
    EXPECT_EQ(window->filter(), ClArtikelWindow::FirstGroup + 1); // cancelled: as before
    EXPECT_EQ(shownNumbers(), QStringList({"100"}));
    {
        test::ModalDriver confirm([](QWidget *w) { test::ModalDriver::clickButton(w, QStringLiteral("okButton")); });
        window->changeFilter(ClArtikelWindow::GroupCombination);
    }
    EXPECT_EQ(window->filter(), ClArtikelWindow::GroupCombination);
    // The combination was preset with group 3, so OK alone is enough to find article 200.
    EXPECT_EQ(shownNumbers(), QStringList({"200"}));
}

// A condition group whose field the list does not know shows nothing and
// says so once per recalculation, not once per article.
TEST_F(ArtikelWindowTest, BrokenConditionGroupIsReportedOncePerRecalculation)
{
    ClArtikel::adr4c()->groupArray().append(Value(test::article({{"Link", Value(qint64(5))},
                                                                 {"Name", Value(QStringLiteral("Kaputt"))},
                                                                 {"GroupCondition", Value(true)},
                                                                 {"ConditionField", Value(qint64(99))}})));
    open();
    // The first pass recalculates by choosing the filter, the second by calcDisp(). The message
    // must come again in the second, so it is held back only within one recalculation.
    for (int pass = 0; pass < 2; ++pass) {
        test::TestPrompter prompter;
        // One step is queued for three visible articles. A message per article would find no step
        // waiting after the first.
        prompter.expect(QStringLiteral("Die Bedingung der Gruppe fragt nach einem Feld, das Artikel nicht haben"),
                        QStringLiteral("OK"));
        if (pass == 0)
            window->changeFilter(ClArtikelWindow::FirstGroup);
        else
            window->calcDisp(0);
        EXPECT_TRUE(shownNumbers().isEmpty());
        EXPECT_EQ(prompter.pendingSteps(), 0);
    }
}

TEST_F(ArtikelWindowTest, CellsAndInfoLine)
{
    open();
    // Prices are stored in cents, so 1234 is shown as 12,34.
    EXPECT_EQ(cell(0, "Preis"), QStringLiteral("12,34"));
    EXPECT_EQ(cell(1, "Preis"), QStringLiteral("19,90"));
    // Tax index 2 is shown as 19%, index 1 as 7%.
    EXPECT_EQ(cell(0, "MwstIdx"), QStringLiteral("19%"));
    EXPECT_EQ(cell(1, "MwstIdx"), QStringLiteral("7%"));
    EXPECT_EQ(cell(0, "Bestand"), QStringLiteral("50"));
    EXPECT_EQ(cell(1, "L-Nr"), QString());
    EXPECT_EQ(cell(1, "BestellNr"), QStringLiteral("3-12-345"));
    EXPECT_EQ(cell(2, "Preis"), QString()); // a separator row has no price
    EXPECT_EQ(cell(2, "FormArtklType"), QStringLiteral("Trennfeld"));
    // The further sales prices, each in its own column.
    const Dict screw = ClArtikel::adr4c()->data().at(0).toDict();
    // Price index k belongs to column VK(k+1): k = 1 stores 1005, which VK2 shows as 10,05.
    for (int k = 1; k <= 4; ++k)
        setVkPreis(screw, k, 1000 * k + 5);
    for (const auto &[ident, shown] :
         {std::pair{"VK2", "10,05"}, std::pair{"VK3", "20,05"}, std::pair{"VK4", "30,05"}, std::pair{"VK5", "40,05"}})
        EXPECT_EQ(cell(0, ident), QString::fromLatin1(shown)) << ident;
    // A price never set shows as zero here, unlike the separator row, whose price cell stays
    // empty.
    EXPECT_EQ(cell(1, "VK5"), QStringLiteral("0,00"));
    const int preis = window->model()->columnOf(QStringLiteral("Preis"));
    const int bestand = window->model()->columnOf(QStringLiteral("Bestand"));
    // Article 100 has a net price and too little stock, article 200 has neither. Both of the first
    // article's cells are coloured, the second article's price is not.
    EXPECT_EQ(window->model()->index(0, preis).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(window->model()->index(1, preis).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue));
    EXPECT_EQ(window->model()->index(0, bestand).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // The colour is worked out when the cell is asked for, so the same model answers differently
    // at once. The flag is global and must be reset for the code that follows.
    g.darkMode = true;
    EXPECT_EQ(window->model()->index(0, preis).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::cyan));
    g.darkMode = false;

    window->showInaktiveBut->setChecked(true);
    // Row 3 is article 500, which appears only now that inactive articles are shown. Its price
    // carries the currency sign because its Euro flag is off.
    EXPECT_EQ(cell(3, "Preis"), QStringLiteral("CHF 10,00")); // not the firm's currency

    setDicLong(ClArtikel::adr4c()->data().at(0).toDict(), artkey::kUmsatz, 10000);
    window->markRow(0, false);
    window->showInfoline();
    // Sales of 10000 cents give 100,00. The total is 4 although the store holds five records, so
    // the deleted article is not counted.
    EXPECT_EQ(window->markInfo->text(),
              QStringLiteral("Umsatz: € 100,00  Gewinn: € 0,00 Markiert: 1    Angezeigt: 4    Alle: 4 "));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" / Artikel")));
}

TEST_F(ArtikelWindowTest, TakingArticlesIntoTheDocument)
{
    open();
    window->markRow(0, false);
    // The second argument adds to the marking instead of replacing it, so rows 0 and 1 are both
    // marked from here on.
    window->markRow(1, true);
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Es ist kein Formular offen"), QStringLiteral("OK"));
        // No document interface is registered yet, so the window can only report that no form is
        // open.
        window->takeEntry(nullptr);
        EXPECT_EQ(prompter.pendingSteps(), 0);
    }
    FakeDocuments documents;
    setArticleDocuments(&documents);
    window->takeEntry(nullptr);
    EXPECT_EQ(documents.inserted, QStringList({"100", "200"}));

    documents.inserted.clear();
    documents.draft = false;
    {
        test::TestPrompter prompter;
        // The question comes once per attempt: the first call is declined and inserts nothing, the
        // second is accepted.
        prompter.expect(QStringLiteral("Formular ist kein Entwurf mehr"), QStringLiteral("Nein"));
        prompter.expect(QStringLiteral("Formular ist kein Entwurf mehr"), QStringLiteral("Ja"));
        window->takeEntry(nullptr);
        EXPECT_TRUE(documents.inserted.isEmpty());
        documents.refuseAfter = 1; // the first refusal ends the hand-over
        window->takeEntry(nullptr);
        EXPECT_EQ(documents.inserted, QStringList({"100"}));
    }

    documents.inserted.clear();
    documents.draft = true;
    // With this preference a double click hands over the marked articles just as takeEntry() does.
    setPrefBool(QStringLiteral("ArtklDKlick"), true);
    // The limit of 1 set above would otherwise stop this hand-over after article 100.
    documents.refuseAfter = 100;
    window->doubleClick(nullptr);
    EXPECT_EQ(documents.inserted, QStringList({"100", "200"}));

    window->changeFilter(ClArtikelWindow::BelowTarget);
    // Choosing the filter for low stock first has the document bring the ordered quantities up to
    // date, once.
    EXPECT_EQ(documents.recalcs, 1);
}

TEST_F(ArtikelWindowTest, HeaderClickSortsTheStore)
{
    open();
    window->tableViewSortDescriptorsDidChange(QStringLiteral("Preis"), false);
    // Descending by price: 19,90, then 12,34, then the separator with 0.
    EXPECT_EQ(shownNumbers(), QStringList({"200", "100", "400"}));
    EXPECT_EQ(ClArtikel::adr4c()->sortKey(), QStringLiteral("Preis"));
    // The sort order belongs to the article file, so a new one counts as a change and puts the
    // star in the title.
    EXPECT_TRUE(ClArtikel::adr4c()->listChanged());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("* ")));
}

// The contact list as the start-up joins it: a click on a supplier who is
// no customer shows that supplier's articles (and those without supplier),
// a click on a supplier who is also a customer all again; the contact
// list's filter 1 shows the suppliers of the marked articles.
TEST_F(ArtikelWindowTest, ContactListClicksSetTheSupplierFilter)
{
    iniPersonStore();
    // Builds a contact with the given Link and group numbers. Here group 2 marks a supplier and
    // group 1 a customer.
    const auto person = [](qint64 link, const char *nr, std::initializer_list<quint64> groups) {
        const Dict p = Dict::make();
        setDicLong(p, artkey::kLink, link);
        setDicStr(p, QStringLiteral("Nr"), QString::fromLatin1(nr));
        const IndexSet set = IndexSet::make();
        for (const quint64 group : groups)
            set.add(group);
        setDicObject(p, QStringLiteral("GroupIdxSet"), Value(set));
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Name1"), QString::fromLatin1(nr));
        dicArray(p, QStringLiteral("PersAdrArray")).append(Value(entry));
        ClPerson::adr4c()->data().append(Value(p));
        return p;
    };
    // 42 and 77 are the supplier Links that SetUp() gave to articles 200 and 500, which ties the
    // two stores together.
    person(42, "L42", {2});
    person(77, "K77", {1, 2});
    ClPersonList persons(ClPerson::adr4c());
    open();
    window->show();
    // The window has to follow the list before the first click, or the click would not reach the
    // supplier filter.
    window->followContactList(&persons);
    // Fills the contact rows; until then rowOf() would find nothing and return -1.
    persons.calcDisp(0);
    // Looks the row up by number so that the test does not depend on how the contact list is
    // sorted.
    const auto rowOf = [&persons](const char *nr) {
        for (qsizetype row = 0; row < persons.numberOfRows(); ++row)
            if (dicString(persons.rowRecord(row), QStringLiteral("Nr")) == QLatin1String(nr))
                return row;
        return qsizetype(-1);
    };
    persons.clickRow(rowOf("L42"), false);
    EXPECT_EQ(ClArtikel::adr4c()->liefFilterLink, 42);
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400"}));
    window->showInaktiveBut->setChecked(true); // 500 is supplied by 77 only
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400"}));
    // K77 does supply article 500, but being a customer too he lifts the filter instead of setting
    // it to 77.
    persons.clickRow(rowOf("K77"), false);
    EXPECT_EQ(ClArtikel::adr4c()->liefFilterLink, 0);
    EXPECT_EQ(shownNumbers(), QStringList({"100", "200", "400", "500"}));

    // The position in shownNumbers() is also the window's row, so this marks article 500 alone.
    window->markRow(shownNumbers().indexOf(QStringLiteral("500")), false);
    persons.changeFilter(ClPersonList::SuppliersOfMarkedArticles);
    QStringList shown;
    for (const Value &v : persons.disp().items())
        shown << dicString(v.toDict(), QStringLiteral("Nr"));
    // The only marked article names supplier 77, so L42 must not be listed.
    EXPECT_EQ(shown, QStringList{QStringLiteral("K77")});
}
