/*
 * Drives the contact list window against a small store of contacts and checks which rows, cells,
 * marks and counts it shows. A typical test changes records, group sets or preferences in place,
 * starts a recalculation (setFilter, calcDisp(0), a key or the search field) and reads the rows
 * back through the model as a list of Nr values. Much of this concerns results kept between
 * recalculations, which must follow changes made in the meantime. The later tests open the group
 * box and the staff box; where a box is modal, a ModalDriver has to exist before the call that
 * opens it.
 */
#include "contacts/ui/ClPersonList.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClEditPersCondition.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "contacts/ui/ClPersonMitarbeiterBox.h"
#include "contacts/ui/PersonMenus.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <random>
#include <utility>

using namespace orv;
using namespace orv::test;

namespace {

Value text(const char *s) { return Value(QString::fromUtf8(s)); }

// Four contacts and three groups shared by the tests. Expected lists hold Nr values, which differ
// from the links: link 1 has Nr "10", link 4 has Nr "1". With the preferences as they start, only
// "10" and "2" are shown, since "A5" is inactive and "1" is deleted.
struct PersonListTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        ClPerson &store = *ClPerson::adr4c();
        const Array gr = store.groupArray();
        // The links are 1, 2 and 5, but a group filter counts positions in this array: FirstGroup
        // + 2 is the group with link 5. Tests that append a group therefore reach it as FirstGroup
        // + 3, whatever its link is.
        for (const auto &[link, name] : std::initializer_list<std::pair<qint64, const char *>>{
                 {1, "Kunde"}, {2, "Lieferant"}, {5, "Mitarbeiter"}}) {
            const Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), link);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
            gr.append(Value(d));
        }
        person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"), {{"GroupIdxSet", groups({1})}},
               {{"Ort", text("München")}, {"IsFirma", Value(false)}});
        // The postcode goes into address entry 1, while the town München is looked up in entry 0
        // elsewhere. A search for "803" can thus match Meier only if the second address is
        // searched too.
        setDicStr(persAdrEntry(store.data().at(0).toDict(), 1), QStringLiteral("PLZ"), QStringLiteral("80331"));
        person(2, QStringLiteral("2"), QStringLiteral("Papier Nord GmbH"),
               {{"GroupIdxSet", groups({2})}, {"RechStatus", Value(qint64(7))}},
               {{"Ort", text("Hamburg")}, {"IsFirma", Value(true)}});
        person(3, QStringLiteral("A5"), QStringLiteral("Schulz<Eva"),
               {{"GroupIdxSet", groups({1, 2})}, {"Inaktiv", Value(true)}}, {{"Ort", text("Bremen")}});
        person(4, QStringLiteral("1"), QStringLiteral("Alt<Otto"), {{"Deleted", Value(true)}});
        list = std::make_unique<ClPersonList>(&store);
        // The tester watches the model from here on and, in Fatal mode, ends the program at the
        // first inconsistency. A row change announced wrongly stops the run even where a test's
        // own checks would pass.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->show();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the tester goes before the list because it observes the list's
        // model, and the list goes before the fixture below it is torn down because it was built
        // on that fixture's store.
        tester.reset();
        list.reset();
        PersonFixture::TearDown();
    }

    // Reads the Nr column through the model, row by row, without starting a recalculation itself.
    // The result has the window's order, so comparing it checks sorting as well as membership.
    QStringList shown() const
    {
        QStringList out;
        const int c = list->model()->columnOf(QStringLiteral("Nr"));
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->data(list->model()->index(r, c)).toString();
        return out;
    }
    // Finds the column by its identifier, so a test depends on the row order but not on where a
    // column stands. Rows count from 0 in the order that shown() returns.
    QVariant cell(int row, const char *ident, int role = Qt::DisplayRole) const
    {
        return list->model()->data(list->model()->index(row, list->model()->columnOf(QString::fromLatin1(ident))),
                                   role);
    }
    // Goes through setFilter and so recalculates at once. With the tag Conditions it opens the
    // modal group box first, unless noFilterBox is set on the list.
    void filterBy(qint64 tag) { list->setFilter(tag); }

    std::unique_ptr<ClPersonList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

QStringList nrs(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *s : l)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST_F(PersonListTest, FiltersByKindAndGroup)
{
    // "A5" belongs to groups 1 and 2 but is inactive, so it turns up only in the cases with
    // showInaktive. The group with link 5 has no member yet and gives an empty list, not the
    // unfiltered one.
    const struct {
        qint64 tag;
        bool showInaktive;
        QStringList expected;
    } cases[] = {
        {ClPersonList::AllActive, false, nrs({"10", "2"})},
        {ClPersonList::AllActive, true, nrs({"10", "2", "A5"})},
        {ClPersonList::Deleted, false, nrs({"1"})},
        {ClPersonList::FirstGroup + 0, false, nrs({"10"})},     // customers; the inactive one stays out
        {ClPersonList::FirstGroup + 1, true, nrs({"2", "A5"})}, // suppliers
        {ClPersonList::FirstGroup + 2, false, {}},
    };
    for (const auto &c : cases) {
        // The preference has to be written before filterBy, because the recalculation started
        // there is what reads it.
        setPrefBool(QStringLiteral("ShowInaktivePers"), c.showInaktive);
        filterBy(c.tag);
        EXPECT_EQ(shown(), c.expected) << c.tag;
    }
    // The condition filter with the status and firm settings of the group box
    // (the box itself is not asked here).
    list->noFilterBox = true;
    setPrefBool(QStringLiteral("ShowInaktivePers"), false);
    // With 1 only firms pass, and Papier Nord ("2") is the active contact with IsFirma set.
    // Setting it back to 0 below lets firms and persons through again, so that the second check
    // rests on the status alone.
    setPrefLong(QStringLiteral("PersGroupFiltFirma"), 1);
    filterBy(ClPersonList::Conditions);
    EXPECT_EQ(shown(), nrs({"2"}));
    setPrefLong(QStringLiteral("PersGroupFiltFirma"), 0);
    setPrefLong(QStringLiteral("PersGroupFiltStat"), 10); // status 7
    filterBy(ClPersonList::Conditions);
    EXPECT_EQ(shown(), nrs({"2"}));
}

// The flags and group sets a pass reads are changed in place, the group set
// also through its own handle without touching the contact: the next
// recalculation shows each change, and a marked contact comes back marked.
TEST_F(PersonListTest, FlagsAndGroupsChangedInPlaceShowAtTheNextRecalculation)
{
    // The Dict and Array values taken here are handles onto the store's own records: writing
    // through them changes the contact that the window lists, with no call to the window.
    const Array data = ClPerson::adr4c()->data();
    const Dict meier = data.at(0).toDict(), papier = data.at(1).toDict(), schulz = data.at(2).toDict(),
               alt = data.at(3).toDict();
    const auto shownIn = [this](qint64 tag) {
        filterBy(tag);
        return shown();
    };
    // Meier becomes deleted, Schulz active and Alt undeleted, so the active list turns from 10, 2
    // into 2, A5, 1 while the deleted list turns from 1 into 10.
    setDicBool(meier, QStringLiteral("Deleted"), true);
    setDicBool(schulz, QStringLiteral("Inaktiv"), false);
    setDicBool(alt, QStringLiteral("Deleted"), false);
    EXPECT_EQ(shownIn(ClPersonList::AllActive), nrs({"2", "A5", "1"}));
    EXPECT_EQ(shownIn(ClPersonList::Deleted), nrs({"10"}));
    // Group 1 had Meier and Schulz. Meier is deleted by now, Schulz leaves it and Alt joins, which
    // leaves "1" as the only row.
    dicIndexSet(alt, QStringLiteral("GroupIdxSet")).add(1);
    schulz.value(QStringLiteral("GroupIdxSet")).toIndexSet().remove(1);
    EXPECT_EQ(shownIn(ClPersonList::FirstGroup + 0), nrs({"1"}));
    setDicBool(papier, QStringLiteral("Inaktiv"), true);
    setDicBool(meier, QStringLiteral("Deleted"), false);
    setDicBool(alt, QStringLiteral("Mark"), true);
    EXPECT_EQ(shownIn(ClPersonList::AllActive), nrs({"10", "A5", "1"}));
    EXPECT_EQ(shownIn(ClPersonList::Marked), nrs({"1"}));
    filterBy(ClPersonList::AllActive);
    // The active list is 10, A5, 1 at this point, so the marked contact Alt must be selected at
    // row 2, although the filter was switched to Marked and back in between.
    const QModelIndexList marked = list->listView()->selectionModel()->selectedRows();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first().row(), 2);
}

// A group filter keeps the members it found while nothing changes: a group
// set changed in place, a contact added or deleted, the group turned into a
// condition group show at the next recalculation, with the count of all.
TEST_F(PersonListTest, GroupMembersFollowChangesBetweenRecalculations)
{
    const Array data = ClPerson::adr4c()->data();
    // Recalculates with the filter left as it is. Going through filterBy would set the filter
    // anew, whereas here the members found earlier are still at hand and have to be checked
    // against the changes.
    const auto shownNow = [this] {
        list->calcDisp(0);
        return shown();
    };
    filterBy(ClPersonList::FirstGroup + 0);
    EXPECT_EQ(shown(), nrs({"10"}));
    EXPECT_EQ(shownNow(), nrs({"10"}));
    data.at(1).toDict().value(QStringLiteral("GroupIdxSet")).toIndexSet().add(1); // the contact itself untouched
    EXPECT_EQ(shownNow(), nrs({"10", "2"}));
    person(5, QStringLiteral("7"), QStringLiteral("Neu<Nina"), {{"GroupIdxSet", groups({1})}});
    EXPECT_EQ(shownNow(), nrs({"10", "2", "7"}));
    // "Alle" leaves deleted contacts out: five are in the store now and Alt is deleted, which
    // makes 4. Once Nina is flagged as deleted below, it is 3. The group filter has no influence
    // on this number.
    EXPECT_TRUE(list->markInfo->text().contains(QStringLiteral("Alle: 4"))) << list->markInfo->text().toStdString();
    data.at(0).toDict().value(QStringLiteral("GroupIdxSet")).toIndexSet().remove(1);
    setDicBool(data.at(4).toDict(), QStringLiteral("Deleted"), true);
    EXPECT_EQ(shownNow(), nrs({"2"}));
    EXPECT_TRUE(list->markInfo->text().contains(QStringLiteral("Alle: 3"))) << list->markInfo->text().toStdString();
    // A set put in anew, then changed through its own handle.
    const IndexSet fresh = IndexSet::make();
    // The new set is empty, so putting it in brings no row back. The record keeps sharing it with
    // the handle: the add(1) below goes to the handle alone and still makes Meier a member.
    setDicObject(data.at(0).toDict(), QStringLiteral("GroupIdxSet"), Value(fresh));
    EXPECT_EQ(shownNow(), nrs({"2"}));
    fresh.add(1);
    EXPECT_EQ(shownNow(), nrs({"10", "2"}));
    // More changes than are remembered one by one.
    const Dict elsewhere = Dict::make();
    // The bound is inclusive, so this makes changeJournalSize() + 1 changes, one more than the
    // journal holds; a size of 1000 would give 1001 writes. Each write stores a different value,
    // and the Dict lies outside the store, so no contact is concerned.
    for (quint64 i = 0; i <= changeJournalSize(); ++i)
        setDicLong(elsewhere, QStringLiteral("N"), qint64(i));
    // This removal comes after the journal has overflowed. The members kept from before can no
    // longer be brought up to date change by change, yet Meier has to disappear.
    fresh.remove(1);
    EXPECT_EQ(shownNow(), nrs({"2"}));
    // A contact taken out of the store, another put in behind the others.
    data.removeAt(1);
    EXPECT_EQ(shownNow(), QStringList());
    person(6, QStringLiteral("8"), QStringLiteral("Neu<Nora"), {{"GroupIdxSet", groups({1})}});
    EXPECT_EQ(shownNow(), nrs({"8"}));

    const Dict kunde = ClPerson::adr4c()->groupArray().at(0).toDict();
    // From here on the condition decides and the group sets do not: "8" has link 1 in its set but
    // no turnover given here, and it drops out of the list.
    setDicBool(kunde, QStringLiteral("GroupCondition"), true);
    setDicLong(kunde, QStringLiteral("ConditionField"), 0); // turnover
    setDicLong(kunde, QStringLiteral("ConditionOperator"), 3);
    setDicStr(kunde, QStringLiteral("ConditionValue"), QStringLiteral("100"));
    // Turnover is kept in hundredths: 20000 is 200,00 and satisfies "greater or equal 100". Meier
    // is not in the group's set any more and is shown on the strength of the condition alone.
    setDicLong(data.at(0).toDict(), QStringLiteral("Umsatz"), 20000);
    EXPECT_EQ(shownNow(), nrs({"10"}));
}

// Groups chosen in turn, a high group link among them, each after a change
// of the memberships made while another group was shown.
TEST_F(PersonListTest, GroupsInTurnFollowChangesMadeMeanwhile)
{
    const Array gr = ClPerson::adr4c()->groupArray();
    const Dict high = Dict::make();
    setDicLong(high, QStringLiteral("Link"), 70);
    setDicStr(high, QStringLiteral("Name"), QStringLiteral("Projekt"));
    gr.append(Value(high));
    // The list is handed the array again after the append, so that the group with link 70, at
    // position 3, can be chosen as FirstGroup + 3.
    list->setGroupArray(gr);
    setPrefBool(QStringLiteral("ShowInaktivePers"), true);
    const Array data = ClPerson::adr4c()->data();
    // Returns the set the contact itself holds, so add and remove on the result change the
    // membership directly without writing to the contact's record.
    const auto setOf = [&data](int row) {
        return data.at(row).toDict().value(QStringLiteral("GroupIdxSet")).toIndexSet();
    };
    // Each change becomes visible two steps later, after another group has been shown in between.
    // For example, Papier Nord gets link 1 after the first step, the second step shows group 2,
    // and the third shows 10, 2, A5 for group 1. Inactive contacts are included throughout, hence
    // "A5".
    const struct {
        qint64 tag;
        QStringList shown;
        std::function<void()> thenChange;
    } steps[] = {
        {ClPersonList::FirstGroup + 0, nrs({"10", "A5"}), [&] { setOf(1).add(1); }},
        {ClPersonList::FirstGroup + 1, nrs({"2", "A5"}), [&] { setOf(0).add(70); }},
        {ClPersonList::FirstGroup + 0, nrs({"10", "2", "A5"}), [&] { setOf(2).remove(2); }},
        {ClPersonList::FirstGroup + 3, nrs({"10"}), [&] { setOf(2).add(70); }},
        {ClPersonList::FirstGroup + 1, nrs({"2"}), [] {}},
        {ClPersonList::FirstGroup + 3, nrs({"10", "A5"}), [] {}},
    };
    for (const auto &step : steps) {
        filterBy(step.tag);
        EXPECT_EQ(shown(), step.shown) << step.tag;
        step.thenChange();
    }
}

// A condition group with an unknown field fails every contact and says so
// once for the whole recalculation.
TEST_F(PersonListTest, BrokenConditionGroupIsReportedOnce)
{
    const Dict kunde = ClPerson::adr4c()->groupArray().at(0).toDict();
    setDicBool(kunde, QStringLiteral("GroupCondition"), true);
    setDicLong(kunde, QStringLiteral("ConditionField"), 9);
    // The expected message has to be registered before filterBy, since the recalculation inside
    // that call brings it up. Two active contacts, "10" and "2", are in the store, but only one
    // message may appear.
    prompter.expect(QStringLiteral("Die Bedingung der Gruppe fragt nach einem Feld, das Personen nicht haben"),
                    QStringLiteral("OK"));
    filterBy(ClPersonList::FirstGroup + 0);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(PersonListTest, SearchReachesTheDeliveryAddress)
{
    // Setting the text is enough to start the search, with no call to calcDisp. Both words must
    // match, but not in the same address: "meier" comes from the name and "803" is the start of
    // the postcode 80331 in the second address. "meier köln" below finds nothing, as only one of
    // its words matches.
    list->searchField->setText(QStringLiteral("meier 803"));
    EXPECT_EQ(shown(), nrs({"10"}));
    list->searchField->setText(QStringLiteral("hamburg"));
    EXPECT_EQ(shown(), nrs({"2"}));
    list->searchField->setText(QStringLiteral("meier köln"));
    EXPECT_TRUE(shown().isEmpty());
}

// The search reads the texts of the contacts once; an edit of a contact,
// of one of its addresses, or a contact removed and another added, shows in
// the next search all the same.
TEST_F(PersonListTest, SearchSeesEveryChange)
{
    ClPerson &store = *ClPerson::adr4c();
    // The explicit calcDisp(0) is needed where the same search is repeated: QLineEdit sends no
    // textChanged when the text stays the same, so setText alone would leave the old rows standing
    // after a record was edited.
    const auto found = [this](const char *search) {
        list->searchField->setText(QString::fromUtf8(search));
        list->calcDisp(0);
        return shown();
    };
    EXPECT_EQ(found("münchen"), nrs({"10"}));
    setDicStr(persAdrEntry(store.data().at(1).toDict(), 0), QStringLiteral("Ort"), QStringLiteral("München"));
    EXPECT_EQ(found("münchen"), nrs({"10", "2"}));
    EXPECT_EQ(found("80331"), nrs({"10"}));
    // Changes the second address, after the search for 80331 has already read it once. Texts
    // remembered from that search must not keep Meier in the result.
    setDicStr(persAdrEntry(store.data().at(0).toDict(), 1), QStringLiteral("PLZ"), QStringLiteral("20095"));
    EXPECT_EQ(found("80331"), nrs({}));
    setDicStr(store.data().at(1).toDict(), QStringLiteral("Bemerk1"), QStringLiteral("Stammkunde"));
    EXPECT_EQ(found("stamm"), nrs({"2"}));
    // One contact goes and one comes with no search in between, so the store holds four contacts
    // before and after. A comparison of the count alone would miss the exchange; "99" must be
    // found and the removed "2" must not.
    store.data().removeAt(1);
    person(9, QStringLiteral("99"), QStringLiteral("Neu<Nina"), {{"Bemerk1", text("Stammkundin")}});
    EXPECT_EQ(found("stamm"), nrs({"99"}));
}

TEST_F(PersonListTest, SortByNumberAndName)
{
    setPrefBool(QStringLiteral("ShowInaktivePers"), true);
    filterBy(ClPersonList::AllActive);
    const int nr = list->model()->columnOf(QStringLiteral("Nr"));
    // Moving the header's sort indicator is what sorts the list. Numbers compare by value and come
    // before "A5": a plain text comparison would put "10" ahead of "2". The chosen column is also
    // kept as SortKey in the store's base dictionary.
    list->tableview->horizontalHeader()->setSortIndicator(nr, Qt::AscendingOrder);
    EXPECT_EQ(shown(), nrs({"2", "10", "A5"}));
    EXPECT_EQ(dicString(ClPerson::adr4c()->baseDic(), QStringLiteral("SortKey")), QStringLiteral("Nr"));
    const int name = list->model()->columnOf(QStringLiteral("Name1"));
    // The stored form "Schulz<Eva" has the last name in front, and that is what is compared.
    // Sorting the displayed names in descending order would give Papier Nord, Hans Meier, Eva
    // Schulz instead, that is 2, 10, A5.
    list->tableview->horizontalHeader()->setSortIndicator(name, Qt::DescendingOrder);
    EXPECT_EQ(shown(), nrs({"A5", "2", "10"})); // Schulz, Papier, Meier: by last name
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    // Without a sort key the store's own order: by Link.
    list->tableViewSortDescriptorsDidChange(QString(), true);
    EXPECT_EQ(shown(), nrs({"10", "2", "A5"}));
    EXPECT_EQ(dicString(ClPerson::adr4c()->baseDic(), QStringLiteral("SortKey")), QString());
}

TEST_F(PersonListTest, CellValues)
{
    list->tableview->horizontalHeader()->setSortIndicator(list->model()->columnOf(QStringLiteral("Nr")),
                                                          Qt::AscendingOrder);
    // Fixes the rows for the checks below: row 0 is Papier Nord, row 1 is Meier. An ASSERT,
    // because the cells read afterwards would otherwise belong to the wrong contacts.
    ASSERT_EQ(shown(), nrs({"2", "10"}));
    // The name is stored as "Meier<Hans"; for display the part behind the "<" moves to the front.
    EXPECT_EQ(cell(1, "Name1").toString(), QStringLiteral("Hans Meier"));
    EXPECT_EQ(cell(0, "Status").toString(), QStringLiteral("Letzte Mahnung"));
    EXPECT_EQ(cell(0, "Status", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(cell(0, "Gruppe").toString(), QStringLiteral("Lieferant"));
    EXPECT_EQ(cell(1, "Ort").toString(), QStringLiteral("München"));
    const Dict meier = persDicForLink(1);
    // The status is written straight into the record and read back with no recalculation, so the
    // cell text is worked out when the model is asked. Not all numbers without a name are treated
    // alike: -2 and 11 give an empty text, 20 reports a damaged record.
    const struct {
        qint64 status;
        const char *text;
    } statuses[] = {{-2, ""}, {-1, "Interessent"}, {4, "Rechnung"}, {11, ""}, {20, "Datensatz defekt"}};
    for (const auto &s : statuses) {
        setDicLong(meier, QStringLiteral("RechStatus"), s.status);
        EXPECT_EQ(cell(1, "Status").toString(), QString::fromUtf8(s.text)) << s.status;
    }
    // Amounts are whole hundredths, shown with a point between thousands and a decimal comma:
    // 123456 becomes 1.234,56.
    setDicLong(meier, QStringLiteral("Umsatz"), 123456);
    EXPECT_EQ(cell(1, "Umsatz").toString(), QStringLiteral("1.234,56"));
}

TEST_F(PersonListTest, ClicksAndTheOptionMenuWay)
{
    QList<qint64> supplierFilters;
    int documentLists = 0;
    // Keeps only the second argument of the callback, the filter that goes with the clicked
    // contact. It is 2 for Papier Nord, which is in the supplier group alone, and 0 for Schulz,
    // who is in both groups.
    list->personClicked = [&](qint64, qint64 filter, const QString &) { supplierFilters << filter; };
    list->showDocumentsOfMarked = [&documentLists] { ++documentLists; };
    setPrefBool(QStringLiteral("ShowInaktivePers"), true);
    filterBy(ClPersonList::AllActive);
    list->clickRow(1, false); // a supplier only
    list->clickRow(2, false); // a supplier that is a customer too
    EXPECT_EQ(supplierFilters, (QList<qint64>{2, 0}));
    EXPECT_EQ(ClPerson::adr4c()->selPersLink, 3);
    EXPECT_EQ(documentLists, 0);

    // Marking a row is not a click: the contact selected in the store is still link 3 from the
    // last clickRow. Only triggering the menu action moves it to link 1, and it calls
    // showDocumentsOfMarked once, which the clicks before did not do.
    list->markRow(0, false);
    QAction *menuWay = list->contextMenu->findChild<QAction *>(QStringLiteral("showDocumentsOfMarked"));
    ASSERT_TRUE(menuWay);
    menuWay->trigger();
    EXPECT_EQ(documentLists, 1);
    EXPECT_EQ(ClPerson::adr4c()->selPersLink, 1);
}

TEST_F(PersonListTest, InfoLineCountsMarkedTurnover)
{
    setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    // 10000 hundredths appear as 100,00. The turnover is written before the row is marked, and the
    // line is asked for explicitly afterwards so that it takes in both.
    setDicLong(ClPerson::adr4c()->data().at(0).toDict(), QStringLiteral("Umsatz"), 10000);
    list->markRow(0, false);
    list->showInfoline();
    EXPECT_TRUE(list->markInfo->text().startsWith(QStringLiteral("Umsatz: € 100,00  Gewinn: € 0,00  Markiert: 1")))
        << list->markInfo->text().toStdString();
    // Two rows are shown ("10" and "2"), while the total of 3 also includes the inactive Schulz
    // but not the deleted Alt.
    EXPECT_TRUE(list->markInfo->text().contains(QStringLiteral("Angezeigt: 2    Alle: 3")));
}

TEST_F(PersonListTest, StaffMenuAndColumn)
{
    person(9, QStringLiteral("90"), QStringLiteral("Kraus<Lena"), {{"GroupIdxSet", groups({5})}});
    // The staff group is renamed to capitals before it is needed; the menu must still find its
    // member Lena Kraus.
    setDicStr(ClPerson::adr4c()->groupArray().at(2).toDict(), QStringLiteral("Name"), QStringLiteral("MITARBEITER"));
    QMenu menu;
    menu.addAction(QStringLiteral("Niemand"));
    menu.addAction(QStringLiteral("Alt"));
    qint64 chosen = 0;
    // The first entry stays as the choice of nobody, and what follows is replaced by the staff, so
    // "Alt" gives way to "Lena Kraus" and two entries remain. The result is the position of the
    // given link: 9 gives 1, 0 gives the first entry, and a link that no employee has, such as 77,
    // gives -1.
    EXPECT_EQ(fillMitarbeiterMenu(&menu, 9, [&chosen](qint64 link) { chosen = link; }), 1);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Lena Kraus"));
    EXPECT_FALSE(menu.actions().at(0)->isChecked());
    menu.actions().at(1)->trigger();
    EXPECT_EQ(chosen, 9);
    EXPECT_EQ(fillMitarbeiterMenu(&menu, 0, {}), 0);
    EXPECT_EQ(fillMitarbeiterMenu(&menu, 77, {}), -1);

    g.running = true; // the column names the employee only while a firm runs
    // The contact stores only the employee's link; the column has to resolve 9 to the name of that
    // contact.
    setDicLong(persDicForLink(1), QStringLiteral("Mitarbeiter"), 9);
    filterBy(ClPersonList::AllActive);
    const int row = int(shown().indexOf(QStringLiteral("10")));
    EXPECT_EQ(cell(row, "Mitarbeiter").toString(), QStringLiteral("Lena Kraus"));
    // The flag is global and outlives this test, so it is put back for the tests that run after
    // it.
    g.running = false;
}

// Typing on tests only the rows of the shorter search, yet every step shows
// what a whole pass shows, and a record changed between two keys is found.
TEST_F(PersonListTest, TypingNarrowsWithoutLosingRows)
{
    // Sends the keys one at a time, with "<" standing for Backspace, and compares the rows reached
    // that way with those of a full recalculation. The search carries on from one call to the
    // next. Characters are cast singly to char16_t, so the strings have to stay within ASCII.
    const auto typed = [this](const char *keys) {
        for (const char *k = keys; *k; ++k)
            list->characterKey(QChar(*k == '<' ? u'\b' : char16_t(*k)));
        const QStringList narrowed = shown();
        list->calcDisp(0); // a whole pass
        EXPECT_EQ(narrowed, shown()) << keys;
        // Only the first row is marked, whatever was marked before.
        qsizetype marks = 0;
        // Counts over the whole store and not just the shown rows, so a mark left behind on a
        // contact that dropped out of the search is noticed.
        for (const Value &v : ClPerson::adr4c()->data().items())
            marks += dicBool(v.toDict(), QStringLiteral("Mark"));
        EXPECT_EQ(marks, 1) << keys;
        return narrowed;
    };
    // The search runs through these calls as h, han, ha, "ha b", han, hans, hansa. In "<<n" the
    // first two keys take back the b and the space.
    EXPECT_EQ(typed("h"), nrs({"10", "2"})); // Hans, Hamburg
    EXPECT_EQ(typed("an"), nrs({"10"}));
    EXPECT_EQ(typed("<"), nrs({"10", "2"}));
    EXPECT_EQ(typed(" b"), nrs({"2"})); // Hamburg and Papier GmbH
    EXPECT_EQ(typed("<<n"), nrs({"10"}));
    // At "han" Papier Nord was not among the rows, so narrowing those rows alone could not bring
    // it back. The edit must make the next key look further, and "hans" then finds both contacts.
    setDicStr(persAdrEntry(ClPerson::adr4c()->data().at(1).toDict(), 0), QStringLiteral("Name1"),
              QStringLiteral("Hansa Papier GmbH"));
    EXPECT_EQ(typed("s"), nrs({"10", "2"}));
    // Schulz is inactive and not listed, so this mark sits on a contact the window does not show.
    // After the next key the helper still demands a single mark, so it has to be cleared.
    setDicBool(ClPerson::adr4c()->data().at(2).toDict(), QStringLiteral("Mark"), true);
    EXPECT_EQ(typed("a"), nrs({"2"}));
}

// Keys typed into the window's search field and taken back with Backspace:
// the search typed back to shows its rows again, with the marks as the
// window left them when it recalculated and the first row marked after the
// key, the count as before; a contact changed between two keys shows as it
// is now.
TEST_F(PersonListTest, ABackspaceShowsTheSearchTypedBeforeAsItIsNow)
{
    // The keys and clicks below depend on focus, so the window must really be active; the ASSERT
    // ends the test here if it does not get that far.
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->searchField->setFocus();
    QStringList markedWhenShown; // the marks as the recalculation leaves them
    // Runs inside the recalculation, before the key handling moves the mark to the first row. The
    // list is emptied at each signal, so it holds the marks of the latest recalculation only.
    QObject::connect(list.get(), &ClBase::displayChanged, list.get(), [&] {
        markedWhenShown.clear();
        for (const qsizetype row : list->selectedRows())
            markedWhenShown << list->rowRecord(row).value(QStringLiteral("Nr")).toString();
    });
    // Reads the marks as they stand after the key has been dealt with, in contrast to
    // markedWhenShown, which catches them midway.
    const auto marked = [this] {
        QStringList out;
        for (const qsizetype row : list->selectedRows())
            out << list->rowRecord(row).value(QStringLiteral("Nr")).toString();
        return out;
    };
    const auto backspace = [this](int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(list->searchField, Qt::Key_Backspace);
    };

    QTest::keyClicks(list->searchField, QStringLiteral("h"));
    ASSERT_EQ(shown(), nrs({"10", "2"})); // Hans, Hamburg
    EXPECT_EQ(marked(), nrs({"10"}));
    const QString countLine = list->markInfo->text();
    QTest::keyClicks(list->searchField, QStringLiteral("am"));
    EXPECT_EQ(shown(), nrs({"2"}));
    // Goes from "ham" back to "ha". Only "2" was listed and marked before, so the recalculation
    // still finds the mark there, and only then does it move to "10", the new first row.
    backspace(1);
    EXPECT_EQ(shown(), nrs({"10", "2"}));
    EXPECT_EQ(markedWhenShown, nrs({"2"}));
    EXPECT_EQ(marked(), nrs({"10"}));
    // The user marks the second row, and takes the search back.
    const int nr = list->model()->columnOf(QStringLiteral("Nr"));
    // visualRect is given in viewport coordinates, so the click has to be sent to the viewport and
    // not to the table itself.
    QTest::mouseClick(list->tableview->viewport(), Qt::LeftButton, {},
                      list->tableview->visualRect(list->model()->index(1, nr)).center());
    EXPECT_EQ(marked(), nrs({"2"}));
    backspace(1);
    EXPECT_EQ(list->searchField->text(), QStringLiteral("h"));
    EXPECT_EQ(shown(), nrs({"10", "2"}));
    EXPECT_EQ(markedWhenShown, nrs({"2"}));
    EXPECT_EQ(marked(), nrs({"10"}));
    // The search is "h" again with the same row marked as at the start, so the count line must
    // match to the letter, although other rows and marks came in between.
    EXPECT_EQ(list->markInfo->text(), countLine);
    qsizetype marks = 0;
    for (const Value &v : ClPerson::adr4c()->data().items())
        marks += dicBool(v.toDict(), QStringLiteral("Mark"));
    EXPECT_EQ(marks, 1);

    // Changed between two keys: Hans goes inactive, Eva (Schulz) active.
    QTest::keyClicks(list->searchField, QStringLiteral("a"));
    EXPECT_EQ(shown(), nrs({"10", "2"}));
    setDicBool(ClPerson::adr4c()->data().at(0).toDict(), QStringLiteral("Inaktiv"), true);
    setDicBool(ClPerson::adr4c()->data().at(2).toDict(), QStringLiteral("Inaktiv"), false);
    // The rows remembered for "h" were 10 and 2, and both flags changed since. Meier must go and
    // Schulz must come in, matching on the h inside the name. The last Backspace empties the
    // search, and the same two are then simply the active contacts.
    backspace(1);
    EXPECT_EQ(shown(), nrs({"2", "A5"}));
    EXPECT_EQ(marked(), nrs({"2"}));
    backspace(1);
    EXPECT_EQ(shown(), nrs({"2", "A5"}));
}

// A key moves the mark to the new first row, and the window writes it into
// the records: that counts as a change, but none that the next key must look
// at all contacts for. A contact changed by someone else between two keys
// (before the user marks another row, or while the window recalculates,
// before its mark moves) is seen by the next key all the same.
TEST_F(PersonListTest, KeysMovingTheMarkSeeOnlyOtherChanges)
{
    // Neither the name nor the town contains an h, so this contact stays out of the first search
    // until its town is changed to Hannover.
    person(50, QStringLiteral("50"), QStringLiteral("Kurz<Udo"), {}, {{"Ort", text("Köln")}});
    ClPerson &store = *ClPerson::adr4c();
    // Looks the contact up by Nr in the store at each call and returns the record itself, so that
    // setTown changes what the window lists. An unknown Nr gives an empty Dict.
    const auto contact = [&store](const char *nr) {
        for (const Value &v : store.data().items())
            if (dicString(v.toDict(), QStringLiteral("Nr")) == QString::fromUtf8(nr))
                return v.toDict();
        return Dict();
    };
    const auto setTown = [&contact](const char *nr, const char *town) {
        setDicStr(persAdrEntry(contact(nr), 0), QStringLiteral("Ort"), QString::fromUtf8(town));
    };
    // Sorts as text, which puts "10" before "2" and "50", the order the expected lists are written
    // in. These comparisons are thus about which rows are there, not in what order.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // Only the first row is marked, in the window and in the records.
    const auto expectMarkOnFirstRow = [this, &store](const char *when) {
        ASSERT_GT(list->numberOfRows(), 0) << when;
        EXPECT_EQ(list->selectedRows(), QList<qsizetype>{0}) << when;
        QStringList marked;
        for (const Value &v : store.data().items())
            if (dicBool(v.toDict(), QStringLiteral("Mark")))
                marked << dicString(v.toDict(), QStringLiteral("Nr"));
        EXPECT_EQ(marked, QStringList{list->rowRecord(0).value(QStringLiteral("Nr")).toString()}) << when;
    };
    std::function<void()> duringRecalculation;
    QObject::connect(list.get(), &ClBase::displayChanged, list.get(), [&duringRecalculation] {
        // The function is emptied before it runs, so it acts once per case: should its own change
        // to a record lead to another displayChanged, it does not run a second time.
        if (duringRecalculation)
            std::exchange(duringRecalculation, nullptr)();
    });
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));

    // One change of town per case, made either between the keys "h" and "a" or during the
    // recalculation for "h". afterHa lists the contacts that match once "ha" is typed.
    struct Case {
        const char *what;
        const char *nr;
        const char *town;
        bool whileRecalculating;
        QStringList afterHa; // sorted
    };
    // Hannover brings in "50", which was not among the rows for "h", so checking those rows alone
    // would miss it. With Bremen, Papier Nord still matches "h" through GmbH but no longer "ha",
    // so it must leave the list.
    const Case cases[] = {
        {"nothing changed", "50", "Köln", false, nrs({"10", "2"})},
        {"renamed to match, then a row marked", "50", "Hannover", false, nrs({"10", "2", "50"})},
        {"renamed not to match, then a row marked", "2", "Bremen", false, nrs({"10"})},
        {"renamed to match while the window recalculates", "50", "Hannover", true, nrs({"10", "2", "50"})},
        {"renamed not to match while the window recalculates", "2", "Bremen", true, nrs({"10"})},
    };
    const int nrColumn = list->model()->columnOf(QStringLiteral("Nr"));
    const auto clickRow = [this, nrColumn](int row) {
        QTest::mouseClick(list->tableview->viewport(), Qt::LeftButton, {},
                          list->tableview->visualRect(list->model()->index(row, nrColumn)).center());
    };
    for (const Case &c : cases) {
        // Undoes the towns of the case before. That case also left "ha" in the search, and this
        // one counts on setFilter to start with an empty search, because the first key must look
        // for "h" alone.
        setTown("2", "Hamburg");
        setTown("50", "Köln");
        list->setFilter(ClPersonList::AllActive);
        // Papier Nord marked: the first key moves the mark to Meier.
        clickRow(int(shown().indexOf(QStringLiteral("2"))));
        list->searchField->setFocus();
        if (c.whileRecalculating)
            duringRecalculation = [&] { setTown(c.nr, c.town); };
        QTest::keyClicks(list->searchField, QStringLiteral("h"));
        // Also holds where the town changes during the recalculation: displayChanged comes once
        // the rows for "h" are chosen, so they are still 10 and 2. The change must not be lost,
        // though, and has to count at the next key.
        EXPECT_EQ(sorted(shown()), nrs({"10", "2"})) << c.what;
        expectMarkOnFirstRow(c.what);
        if (!c.whileRecalculating) {
            setTown(c.nr, c.town);
            // The user marks the second row: the window writes its marks.
            clickRow(1);
            EXPECT_EQ(list->selectedRows(), QList<qsizetype>{1}) << c.what;
        }
        QTest::keyClicks(list->searchField, QStringLiteral("a"));
        const QStringList typed = shown();
        EXPECT_EQ(sorted(typed), c.afterHa) << c.what;
        expectMarkOnFirstRow(c.what);
        QTest::keyClicks(list->searchField, QStringLiteral("n"));
        const QStringList typedOn = shown();
        expectMarkOnFirstRow(c.what);
        list->calcDisp(0); // a whole pass
        EXPECT_EQ(typedOn, shown()) << c.what;
        // Takes back the "n" after a full recalculation has intervened. The rows of "ha" must
        // return in the same order, including the contact that was changed, with the mark on the
        // first one.
        QTest::keyClick(list->searchField, Qt::Key_Backspace);
        EXPECT_EQ(shown(), typed) << c.what;
        expectMarkOnFirstRow(c.what);
    }
}

// ---------------------------------------------------------------- the group box and the staff box

TEST_F(PersonListTest, GroupFilterIsChosenInTheGroupBox)
{
    ClPersonGroupBox *box = list->persGroupBox();
    QAbstractItemModelTester boxTester(box->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const Array gr = ClPerson::adr4c()->groupArray();
    setPrefLong(QStringLiteral("PersGroupFiltFirma"), 2);

    // Cancel keeps the filter that was on.
    {
        // The driver has to be in place before filterBy, which does not return until the box is
        // closed. The braces end it before the next driver is set up.
        ModalDriver cancel([&](QWidget *) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Gruppen/Projekt-Filter auswählen"));
            EXPECT_TRUE(box->filterFirmaPopup->isVisible());
            EXPECT_EQ(box->filterFirmaPopup->currentIndex(), 2);
            ModalDriver::clickButton(box, QStringLiteral("cancelButton"));
        });
        filterBy(ClPersonList::Conditions);
    }
    EXPECT_EQ(list->filter(), ClPersonList::AllActive);

    // Customers ticked on, firms and persons: the active customer.
    {
        ModalDriver choose([&](QWidget *) {
            // The number is the group's link, 1 for the customers, although they stand at position
            // 0. Of the two customers only "10" is shown, as Schulz is inactive.
            box->setActivState(1, false);
            box->filterFirmaPopup->setCurrentIndex(0);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
        filterBy(ClPersonList::Conditions);
    }
    EXPECT_EQ(list->filter(), ClPersonList::Conditions);
    EXPECT_EQ(shown(), nrs({"10"}));
    EXPECT_EQ(prefLong(QStringLiteral("PersGroupFiltFirma"), -1), 0);
    EXPECT_EQ(dicObject(list->baseDic(), QStringLiteral("GroupPosIdxSet")).toIndexSet().indexes(), (QList<quint64>{1}));

    // Opened again, the box shows that choice; now the suppliers instead.
    qint64 customersShown = 0, suppliersShown = 0;
    {
        // The Activ values are read while the box is open, because the test is after what the box
        // shows on opening. A ticked group reads 1 and one that was not chosen reads -1, so
        // writing -1 takes the customers' tick away again.
        ModalDriver choose([&](QWidget *) {
            customersShown = dicLong(gr.at(0).toDict(), QStringLiteral("Activ"));
            suppliersShown = dicLong(gr.at(1).toDict(), QStringLiteral("Activ"));
            setDicLong(gr.at(0).toDict(), QStringLiteral("Activ"), -1);
            box->setActivState(2, false);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
        filterBy(ClPersonList::Conditions);
    }
    EXPECT_EQ(customersShown, 1);
    EXPECT_EQ(suppliersShown, -1);
    EXPECT_EQ(shown(), nrs({"2"}));
}

TEST_F(PersonListTest, GroupBoxFromEditorAndListWithConditionAndPreset)
{
    ClPersonGroupBox *box = list->persGroupBox();
    QAbstractItemModelTester boxTester(box->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    box->noModal = true; // the test drives the open box itself
    const Array gr = ClPerson::adr4c()->groupArray();
    // A group with link 7 that is a condition, standing at position 3. It makes the difference
    // between the 3 rows seen from the editor and the 4 seen from the list.
    const Dict condition = Dict::make();
    setDicLong(condition, QStringLiteral("Link"), 7);
    setDicBool(condition, QStringLiteral("GroupCondition"), true);
    gr.append(Value(condition));
    setDicLong(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupFiltMode"), 1);
    setPrefLong(QStringLiteral("PersGroupFiltStat"), 4);

    // From the editor no filter controls and no condition groups; from the
    // list both, with the stored choices.
    const struct {
        bool fromEditor;
        qsizetype rows;
    } cases[] = {{true, 3}, {false, 4}};
    for (const auto &c : cases) {
        box->openPersGroupBox(gr, c.fromEditor);
        for (QWidget *w : {static_cast<QWidget *>(box->filterModePopup), static_cast<QWidget *>(box->filterStatusPopup),
                           static_cast<QWidget *>(box->filterFirmaPopup)})
            EXPECT_EQ(w->isVisible(), !c.fromEditor) << qPrintable(w->objectName());
        EXPECT_EQ(box->numberOfRows(), c.rows);
        if (!c.fromEditor) {
            EXPECT_EQ(selectedTag(box->filterModePopup), 1);
            EXPECT_EQ(box->filterStatusPopup->currentIndex(), 4);
        }
        box->close();
    }
    // Removes the condition group used above, so that the one made in the box below becomes
    // position 3 and the array has four entries again.
    gr.removeAt(3);

    // A condition made in the box is a group of the list's filter.
    box->openPersGroupBox(gr, false);
    {
        // Handles the condition dialog that newCondition opens. A date field is chosen first to
        // see the date control appear, then field 0, turnover, with operator 3, "greater or
        // equal". chooseField is called after each change of field so that the value controls fit
        // it.
        ModalDriver confirm([](QWidget *w) {
            auto *dialog = qobject_cast<ClEditPersCondition *>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->fieldTab.size(), 5);
            selectTag(dialog->fieldPopup, 3);
            dialog->chooseField();
            EXPECT_TRUE(dialog->refDate->isVisibleTo(dialog)); // "Rech.-Datum" compares dates
            selectTag(dialog->fieldPopup, 0);
            dialog->chooseField();
            selectTag(dialog->operatorPopup, 3);
            dialog->valueField->setText(QStringLiteral("100"));
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        box->newCondition(nullptr);
    }
    // The preset: the groups ticked now, removed when switched off.
    box->setActivState(2, false);
    box->presetCheck->setChecked(true);
    EXPECT_EQ(prefIndexSet(QStringLiteral("PersGroupPreset")).indexes(), (QList<quint64>{2}));
    box->presetCheck->setChecked(false);
    EXPECT_FALSE(prefHas(QStringLiteral("PersGroupPreset")));
    // Reset just before ok(), so that the flag found set afterwards can only come from there.
    ClPerson::adr4c()->setListChanged(false);
    box->ok();
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    ASSERT_EQ(gr.count(), 4);
    EXPECT_EQ(dicString(gr.at(3).toDict(), QStringLiteral("Name")),
              QStringLiteral("Bedingung: Umsatz ist größer oder gleich 100"));

    // Sits right on the limit: 10000 is exactly 100,00 and passes "greater or equal 100", while
    // 9999 is 99,99 and does not.
    setDicLong(persDicForLink(1), QStringLiteral("Umsatz"), 10000);
    setDicLong(persDicForLink(2), QStringLiteral("Umsatz"), 9999);
    filterBy(ClPersonList::FirstGroup + 3);
    EXPECT_EQ(list->filterPopup->currentText(), QStringLiteral("Bedingung: Umsatz ist größer oder gleich 100"));
    EXPECT_EQ(shown(), nrs({"10"}));
}

TEST_F(PersonListTest, StaffBoxTicksTheArrayItIsOpenedOn)
{
    ClPersonMitarbeiterBox staff(ClPerson::adr4c());
    QAbstractItemModelTester boxTester(staff.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(
        staff.toolbarDefaultItemIdentifiers(),
        (QStringList{QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"), QStringLiteral("SetNoneActive")}));
    // Entries made here and not taken from the store. The box works on the array it is given, so
    // the ticks are looked for in these Dicts afterwards.
    const Array entries = Array::make();
    for (qint64 link : {1, 2}) {
        const Dict e = Dict::make();
        setDicLong(e, QStringLiteral("Link"), link);
        setDicStr(e, QStringLiteral("Name"), QStringLiteral("Mitarbeiter %1").arg(link));
        entries.append(Value(e));
    }
    ClPerson::adr4c()->setListChanged(false);
    {
        ModalDriver ok([&](QWidget *) {
            staff.setAllActive();
            ModalDriver::clickButton(&staff, QStringLiteral("okButton"));
        });
        // The result is 0 when the box is closed with OK and 1 when it is cancelled, as seen
        // below.
        EXPECT_EQ(staff.openPersMitarbeiterBox(entries), 0);
    }
    EXPECT_EQ(dicLong(entries.at(1).toDict(), QStringLiteral("Activ")), 1);
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    // Escape ends like Cancel.
    {
        ModalDriver escape([&](QWidget *) {
            staff.setNoneActive();
            staff.filter_all(nullptr);
        });
        EXPECT_EQ(staff.openPersMitarbeiterBox(entries), 1);
    }
    // The box had all ticks taken off before it was cancelled, yet the entry still has the 1 from
    // the earlier OK: what is done in a cancelled box does not remain in the array.
    EXPECT_EQ(dicLong(entries.at(0).toDict(), QStringLiteral("Activ")), 1);
}

TEST_F(PersonListTest, MailAndHistoryToolbarItems)
{
    EXPECT_TRUE(list->toolbarActions.value(QStringLiteral("SendMail"))->isVisible());
    EXPECT_TRUE(list->toolbarActions.value(QStringLiteral("Inaktive"))->isVisible());
    // Checked before the item is used, because value() gives a null pointer for a missing key. The
    // item exists but is hidden, which is not the same as being absent.
    ASSERT_TRUE(list->toolbarActions.contains(QStringLiteral("History")));
    EXPECT_FALSE(list->toolbarActions.value(QStringLiteral("History"))->isVisible());

    // Without the contact actions the items say what is not there.
    prompter.expect(QStringLiteral("Artikel-Historie ist in dieser Version noch nicht enthalten"),
                    QStringLiteral("OK"));
    list->toolbarActions.value(QStringLiteral("History"))->trigger();
    // No step left over means that the expected message really appeared when the item was
    // triggered.
    EXPECT_EQ(prompter.pendingSteps(), 0);
    // With them, the item runs the menu's action.
    int mails = 0;
    // Added after the window was built, so the toolbar item has to look for the menu's action at
    // the moment it is triggered, not when the toolbar is set up.
    QAction *send = list->contextMenu->addAction(QStringLiteral("E-Mail schreiben"));
    send->setObjectName(QStringLiteral("sendEmail"));
    QObject::connect(send, &QAction::triggered, [&mails] { ++mails; });
    list->toolbarActions.value(QStringLiteral("SendMail"))->trigger();
    EXPECT_EQ(mails, 1);
}

// The list's caches (the searched texts, the rows of a shorter search while
// keys are typed, the group members) follow random edits, additions, moves
// and deletions: after each recalculation the window shows the rows that a
// window made afresh shows for the same filter and search.
TEST_F(PersonListTest, RowsAfterRandomEditsAreThoseOfAFreshWindow)
{
    // A fixed seed makes each run go through the same steps, so the step named in a failure can be
    // reached again.
    std::mt19937 random(51);
    // Gives a number from 0 to n - 1 and needs n above 0. That holds for the store as well, since
    // the loop only flags contacts as deleted and does not take any out.
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QStringList names = {QStringLiteral("Meier<Hans"), QStringLiteral("Müller<Anna"),
                               QStringLiteral("Papier Nord GmbH"), QStringLiteral("Schulz<Eva"),
                               QStringLiteral("Krause<Jürgen")};
    const QStringList towns = {QStringLiteral("München"), QStringLiteral("Hamburg"), QStringLiteral("Bremen")};
    const QStringList searches = {QStringLiteral("m"), QStringLiteral("papier"), QStringLiteral("er h"),
                                  QStringLiteral("bremen"), QStringLiteral("ü")};
    const QList<qint64> tags = {ClPersonList::AllActive, ClPersonList::FirstGroup, ClPersonList::FirstGroup + 1,
                                ClPersonList::Deleted};
    ClPerson &store = *ClPerson::adr4c();
    qint64 link = 100;
    // Links start at 101, clear of the fixture's, and serve as Nr too, so a Nr in the comparison
    // stands for one contact only. The group is 1 or 2.
    const auto addRandom = [&] {
        ++link;
        person(link, QString::number(link), names.at(pick(names.size())),
               {{"GroupIdxSet", groups({int(1 + pick(2))})}}, {{"Ort", Value(towns.at(pick(towns.size())))}});
    };
    for (int k = 0; k < 30; ++k)
        addRandom();

    // Together with tag, this records what the window is set to, so that the same filter and
    // search can be given to the fresh window.
    QString search;
    qint64 tag = ClPersonList::AllActive;
    for (int step = 0; step < 250; ++step) {
        const Dict p = store.data().at(pick(store.data().count())).toDict();
        // Half of the numbers, 0 to 4, recalculate and go on to the comparison. The others edit
        // the store and continue with the next step, so several edits can pile up before the
        // window has to take them in.
        switch (pick(10)) {
        case 0: // a key typed, or taken back
        case 1:
        case 2:
            // One key in three is a Backspace; the others come from a string of ten characters,
            // matching pick(10). The search is read back from the window and not worked out here,
            // as a Backspace may also meet an empty search.
            list->characterKey(pick(3) == 0 ? QChar(8) : QStringLiteral("aeimnprsü ").at(pick(10)));
            search = list->searchstring;
            break;
        case 3:
            search = searches.at(pick(searches.size()));
            {
                // Without the blocker, setText would start a search of its own. The text and
                // searchstring are set together first, and calcDisp(0) then recalculates once with
                // both.
                const QSignalBlocker block(list->searchField);
                list->searchField->setText(search);
            }
            list->searchstring = search;
            list->calcDisp(0);
            break;
        case 4:
            tag = tags.at(pick(tags.size()));
            // Only the filter changes and the search stays, so the recorded search goes on
            // describing the window.
            list->aktFilter = tag;
            list->calcDisp(0);
            break;
        case 5: setDicStr(persAdrEntry(p, 0), QStringLiteral("Ort"), towns.at(pick(towns.size()))); continue;
        case 6:
            if (pick(2) == 0)
                setDicBool(p, QStringLiteral("Deleted"), !dicBool(p, QStringLiteral("Deleted")));
            else
                setDicStr(persAdrEntry(p, 0), QStringLiteral("Name1"), names.at(pick(names.size())));
            continue;
        case 7: addRandom(); continue;
        // Reorders the store itself. Both windows list from it, so the comparison also covers the
        // order of the rows.
        case 8: store.sortData(QStringLiteral("Name1"), pick(2) == 0); continue;
        case 9:
            setDicObject(p, QStringLiteral("GroupIdxSet"), groups({int(1 + pick(2))}));
            continue;
        }
        // Built anew on the same store for each comparison, so it has nothing kept from earlier
        // steps and has to work out its rows in full.
        ClPersonList fresh(&store);
        fresh.aktFilter = tag;
        fresh.searchstring = search;
        fresh.calcDisp(0);
        QStringList kept, made;
        for (const Value &v : list->disp().items())
            kept << dicString(v.toDict(), QStringLiteral("Nr"));
        for (const Value &v : fresh.disp().items())
            made << dicString(v.toDict(), QStringLiteral("Nr"));
        // Stops at the first difference, since later steps would build on a window that is already
        // off. The message gives the step, filter and search needed to find the place.
        ASSERT_EQ(kept, made) << "step " << step << " filter " << tag << " search \"" << search.toStdString() << "\"";
    }
}
