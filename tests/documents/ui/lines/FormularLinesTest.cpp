// The document window's line operations: whole lines selected through any
// of their rows, deleted, dragged and dropped (rows, articles, contacts),
// re-priced, replaced, and ordered from their suppliers.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FormularRowModel.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/support/TestPrompter.h"

#include <QListView>
#include <QMenu>
#include <QMimeData>

namespace orv::test {
namespace {

class FormularLinesTest : public FormularTest {
protected:
    FormularLinesTest()
    {
        useRealArticleStore();
        formularHooks() = {};
        lines().clear();
        for (int i = 0; i < 5; ++i)
            addLine(invoice, QString::number(i), 1, 100 * (i + 1));
        // Line 1 has a text row of its own.
        setDicObject(lines().at(1).toDict(), line::kText, Value(AttrString{QStringLiteral("Text 1"), {}}));
        // The window is made only after the lines are in place, so the rows it shows for the
        // invoice already include them.
        window = std::make_unique<ClFormular>(&store());
        window->setF_pos(invoice);
    }
    ~FormularLinesTest() override
    {
        // The window goes first, while the hooks and the article callbacks it may use are still
        // there.
        window.reset();
        formularHooks() = {};
        store().articles = FakturArticles();
    }

    // A negative position means the fixture's invoice. The array shares the document's own list,
    // so clearing it or changing one of its dictionaries changes the document.
    Array lines(qint64 fPos = -1) { return dicArray(store().faktDic(fPos < 0 ? invoice : fPos), line::kLines); }
    QStringList texts(qint64 fPos = -1)
    {
        QStringList out;
        for (const Value &v : lines(fPos).items())
            out << dicString(v.toDict(), line::kBezeich);
        return out;
    }
    // The first row of the kind for the line.
    int rowOf(char16_t kind, qint64 lineIndex) const
    {
        const PrintData &rows = window->printData();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].kind == kind && rows[r].objectIndex == lineIndex)
                return r;
        return -1;
    }
    void select(QList<int> rows)
    {
        // Emptied first, because each Select below only adds to what is already selected.
        window->outlineView()->clearSelection();
        for (const int r : rows)
            window->outlineView()->selectionModel()->select(window->outlineView()->model()->index(r, 0),
                                                            QItemSelectionModel::Select);
    }
    QList<int> selectedRows() const
    {
        QList<int> out;
        for (const QModelIndex &i : window->outlineView()->selectionModel()->selectedRows())
            out << i.row();
        // The selection model lists rows in the order of its ranges, not from top to bottom, so
        // they are sorted for comparing.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The purchase price is half the gross price. Supplier 0 leaves the supplier link unset, which
    // the purchase order test relies on.
    static Dict article(const QString &name, Amount gross, qint64 supplier = 0)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kBezeich, name);
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicBool(a, artkey::kEuro, true);
        setVkPreis(a, 0, gross);
        setEkPreis(a, 0, 0, gross / 2);
        if (supplier)
            setLiefLong(a, 0, artkey::kLiefLink, supplier);
        return a;
    }
    // Imitates a drag out of a list window: the data carries only record links, packed as an
    // archive under a type derived from the module name. The caller owns the result.
    static QMimeData *listDrag(const QString &modul, QList<qint64> links)
    {
        const Array a = Array::make();
        for (const qint64 l : links)
            a.append(Value(l));
        auto *mime = new QMimeData();
        mime->setData(rowsMimeType(modul), encodeArchive(Value(a)));
        return mime;
    }

    std::unique_ptr<ClFormular> window;
};

TEST_F(FormularLinesTest, AnyRowOfALineSelectsTheWholeLine)
{
    const int text = rowOf(u'?', 1);
    ASSERT_GE(text, 0);
    select({text, 0}); // the head row belongs to no line
    // Widens the selection to whole lines and drops rows without one: rows 32 and 0 become 31 and
    // 32.
    window->markBundleText(-1);
    EXPECT_EQ(selectedRows(), (QList<int>{rowOf(u'>', 1), text}));
    EXPECT_EQ(window->selectedLines(), QList<qint64>{1});
}

TEST_F(FormularLinesTest, DeletingRemovesEachSelectedLineOnce)
{
    // Without this preference the deletion would ask first, and no prompter is set up here to
    // answer.
    setPrefBool(QStringLiteral("AskDelete"), false);
    select({rowOf(u'>', 1), rowOf(u'?', 1), rowOf(u'>', 3)});
    window->deleteEntry();
    EXPECT_EQ(texts(), (QStringList{"0", "2", "4"}));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->selectedLines().isEmpty());
}

TEST_F(FormularLinesTest, MovingAndCopyingRowsByDragAndDrop)
{
    // Lines 0 and 2 dropped on the row of line 4.
    std::unique_ptr<QMimeData> drag(window->linesMimeData({rowOf(u'>', 0), rowOf(u'>', 2)}));
    ASSERT_TRUE(drag);
    ASSERT_TRUE(window->acceptDrop(drag.get(), rowOf(u'>', 4), false));
    // The dragged lines keep their order and land before the target. Their leaving moves "4" from
    // index 4 to 2, so the insertion has to follow the line and not its old index.
    EXPECT_EQ(texts(), (QStringList{"1", "3", "0", "2", "4"}));
    // The copy gesture on the line's own row doubles it in place.
    drag.reset(window->linesMimeData({rowOf(u'>', 1), rowOf(u'?', 1)}));
    ASSERT_TRUE(window->acceptDrop(drag.get(), rowOf(u'>', 1), true));
    EXPECT_EQ(texts(), (QStringList{"1", "3", "3", "0", "2", "4"}));
    // The double needs a dictionary of its own, or a later edit of one line would change both.
    EXPECT_FALSE(lines().at(1).toDict().same(lines().at(2).toDict()));
    // Only a line's own row starts a drag.
    EXPECT_EQ(window->linesMimeData({0}), nullptr);
}

TEST_F(FormularLinesTest, DropTargets)
{
    // The row that closes the lines is the target for drops that hit no line: head row 3, -1 for
    // empty space, and an index past the end. A text row leads to its line's main row, so 32 gives
    // 31.
    const int after = rowOf(u'D', -1);
    struct Case {
        int proposed, target;
    };
    for (const Case &c : {Case{rowOf(u'>', 2), rowOf(u'>', 2)}, Case{rowOf(u'?', 1), rowOf(u'>', 1)},
                          Case{3, after}, Case{-1, after}, Case{int(window->printData().size()) + 5, after}})
        EXPECT_EQ(window->dropTargetRow(c.proposed), c.target) << c.proposed;
}

TEST_F(FormularLinesTest, ArticlesDroppedOnATextRowGoBeforeItsLine)
{
    const Dict a = article(QStringLiteral("Schraube"), 50);
    const Dict b = article(QStringLiteral("Mutter"), 20);
    std::unique_ptr<QMimeData> drag(listDrag(QStringLiteral("Artikel"), {dicLong(a, artkey::kLink), dicLong(b, artkey::kLink)}));
    ASSERT_TRUE(window->acceptDrop(drag.get(), rowOf(u'?', 1), false));
    EXPECT_EQ(texts(), (QStringList{"0", "Schraube", "Mutter", "1", "2", "3", "4"}));
    // A document that is no draft asks first.
    store().fakt(invoice).setFFakt_nr(17);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Artikel trotzdem einfügen?"), QStringLiteral("Nein"));
    // The answer "Nein" makes the drop report failure and leaves the seven lines, five plus the
    // two dropped before. The same drag data serves again, since a drop does not use it up.
    EXPECT_FALSE(window->acceptDrop(drag.get(), -1, false));
    EXPECT_EQ(lines().count(), 7);
}

TEST_F(FormularLinesTest, APrintJobDroppedOpensItsCalculationWhileTheModuleIsOn)
{
    const Dict job = article(QStringLiteral("Flyer A5"), 0);
    setDicLong(job, artkey::kType, line::kPrintJobOther);
    QList<qint64> opened;
    formularHooks().openKalkulation = [&](qint64, qint64 index) {
        opened << index;
        return false;
    };
    std::unique_ptr<QMimeData> drag(listDrag(QStringLiteral("Artikel"), {dicLong(job, artkey::kLink)}));
    // While the module is off the drop is still accepted, but the hook is not called.
    ASSERT_TRUE(window->acceptDrop(drag.get(), -1, false));
    EXPECT_TRUE(opened.isEmpty()) << "the module is off";
    setPrefBool(QStringLiteral("PramselModul"), true);
    ASSERT_TRUE(window->acceptDrop(drag.get(), -1, false));
    // The index opened is that of the last line still present after the drop, so the dropped line
    // stays although the hook returned false.
    EXPECT_EQ(opened, QList<qint64>{lines().count() - 1});
    setPrefBool(QStringLiteral("PramselModul"), false);
}

TEST_F(FormularLinesTest, AContactDroppedBecomesTheRecipient)
{
    addPerson(8, QStringLiteral("Schulz<Bernd"), {1});
    std::unique_ptr<QMimeData> drag(listDrag(QStringLiteral("Personen"), {8}));
    // Row 2 is a head row; a contact needs no line as its target.
    ASSERT_TRUE(window->acceptDrop(drag.get(), 2, false));
    EXPECT_EQ(store().fakt(invoice).fPersLink(), 8);
    // Qt's placeholder for the modified mark is taken out of the title before comparing. The name
    // stored as "Schulz<Bernd" appears with the first name in front.
    EXPECT_TRUE(window->windowTitle().remove(QStringLiteral("[*]")).endsWith(QStringLiteral("an Bernd Schulz")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(FormularLinesTest, PurchaseOrdersPerSupplier)
{
    addPerson(21, QStringLiteral("Holz<GmbH"), {2});
    addPerson(22, QStringLiteral("Metall<AG"), {2});
    QList<Dict> articles{article(QStringLiteral("Brett"), 500, 21), article(QStringLiteral("Nagel"), 5, 22),
                         article(QStringLiteral("Leim"), 300, 21), article(QStringLiteral("Lack"), 900)};
    // Only lines with an article can lead to a supplier, so the fixture's free lines make way.
    lines().clear();
    for (const Dict &a : articles)
        store().insertArticleLine(invoice, a, {});
    // The lines went straight into the store, so the rows have to be built again before rowOf can
    // find them.
    window->calcDisp();
    QList<qint64> opened;
    // Links are kept instead of positions, because a position may change when the store is sorted,
    // while faktIdxForLink finds the document again.
    formularHooks().openFaktur = [&](qint64 fPos) { opened << store().link(fPos); };
    select({rowOf(u'>', 0), rowOf(u'>', 1), rowOf(u'>', 2), rowOf(u'>', 3)});
    const qint64 before = store().count();
    window->erzeugeBestellungen();
    // Two suppliers make two orders: 21 gets "Brett" and "Leim", 22 gets "Nagel". "Lack" has no
    // supplier and turns up in neither.
    ASSERT_EQ(store().count(), before + 2);
    ASSERT_EQ(opened.size(), 2);
    QList<QStringList> orders;
    for (const qint64 link : opened) {
        const qint64 i = store().faktIdxForLink(link);
        EXPECT_EQ(store().fakt(i).fStatus(), kBestellung);
        orders << texts(i);
    }
    // Sorted so that the check does not depend on which supplier's order is made first.
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (QList<QStringList>{{"Brett", "Leim"}, {"Nagel"}}));
    // The window still shows its own document after the store was sorted.
    store().fakturSortTimer();
    EXPECT_EQ(store().sortDelay, 0);
    EXPECT_EQ(store().faktDic(window->f_pos()).identity(), window->faktDic().identity());
}

TEST_F(FormularLinesTest, ReplacingWithoutAMarkedArticleSaysSoForEachLine)
{
    // No hook supplies a marked article yet, so each of the two selected lines brings its own
    // message, and both must be expected.
    select({rowOf(u'>', 0), rowOf(u'>', 2)});
    TestPrompter boxes;
    boxes.expect(QStringLiteral("kein Artikel in den Stammdaten markiert"), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("kein Artikel in den Stammdaten markiert"), QStringLiteral("OK"));
    window->artikelErsetzen();
    EXPECT_EQ(boxes.pendingSteps(), 0);

    const Dict neu = article(QStringLiteral("Neu"), 700);
    formularHooks().markedArticle = [neu] { return neu; };
    boxes.expect(QStringLiteral("\"0\" durch \"Neu\" ersetzen?"), QStringLiteral("Text behalten"));
    window->artikelErsetzen();
    EXPECT_EQ(dicLong(lines().at(0).toDict(), line::kArtklLink), dicLong(neu, artkey::kLink));
    EXPECT_EQ(texts().first(), QStringLiteral("0"));
    EXPECT_EQ(dicLong(lines().at(2).toDict(), line::kArtklLink), 0); // only the first line
}

// The deliverability check says what it found, and adding to the stock
// says that it was done.
TEST_F(FormularLinesTest, TheDeliverabilityCheckSaysWhatItFound)
{
    TestPrompter boxes;
    // None of the lines has an article link yet, so the first check finds nothing to object to.
    boxes.expect(QStringLiteral("Alle Artikel sind lieferbar."), QStringLiteral("OK"));
    window->lieferbarkeit();
    const Dict scarce = article(QStringLiteral("Knapp"), 700);
    setDicLong(scarce, artkey::kSollMan, 500);
    setDicLong(scarce, artkey::kBestand, 50);
    setDicLong(lines().at(3).toDict(), line::kArtklLink, dicLong(scarce, artkey::kLink));
    boxes.expect(QStringLiteral("1 Position ist nicht lieferbar"), QStringLiteral("OK"));
    window->lieferbarkeit();
    // The check also leaves its finding on the line itself, not only in the message.
    EXPECT_TRUE(dicBool(lines().at(3).toDict(), line::kNichtDa));

    // Adding the quantities to the stock says so too.
    boxes.expect(QStringLiteral("zum Lagerbestand hinzugefügt"), QStringLiteral("OK"));
    window->addLager();
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

TEST_F(FormularLinesTest, TheLineMenuFollowsTheSelectionAndKind)
{
    auto enabled = [&](const QString &name) {
        // The actions get their state only when the menu is validated, so this runs before each
        // query. A name the menu lacks counts as disabled; both names used here are also expected
        // enabled once, which would reveal a wrong one.
        window->validateLineMenu();
        return window->lineMenu->findChild<QAction *>(name) ? window->lineMenu->findChild<QAction *>(name)->isEnabled()
                                                            : false;
    };
    EXPECT_FALSE(enabled(QStringLiteral("deleteEntry")));
    EXPECT_TRUE(enabled(QStringLiteral("lieferbarkeit")));
    select({rowOf(u'>', 0)});
    EXPECT_TRUE(enabled(QStringLiteral("deleteEntry")));
    // As a purchase order the same window no longer offers the check, though a line is still
    // selected.
    window->setFilter(kBestellung);
    EXPECT_FALSE(enabled(QStringLiteral("lieferbarkeit")));
}

} // namespace
} // namespace orv::test
