/*
 * Tests ClListbox as an editor for a list of records: adding, deleting, duplicating, ticking
 * groups, combining them and assigning them to marked contacts. The fixture builds three entries
 * with Links 1 to 3, and run() opens the editor on that array with the steps executed inside its
 * modal loop. The editor works on the very array it is given, so OK leaves the edits in `list`
 * while Cancel puts the old contents back into it. Message boxes are answered by a prompter whose
 * expectations must be queued before the step that raises them. Ticks live in the entries
 * themselves under Activ, where 1 is on, -1 is mixed, and 0 or a missing key is off.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClEditCondition.h"
#include "framework/ui/ClListbox.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

namespace {

// A list that must keep at least one entry, which the delete guard test relies on. The name passed
// to ClListbox is also the key under which the highest Link is kept in the root. The constructor
// calls awakeFromNib itself, after minEntrys is set.
class PaymentList : public ClListbox {
public:
    PaymentList() : ClListbox(QStringLiteral("ZahlungsBox"))
    {
        minEntrys = 1;
        awakeFromNib();
    }
};

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        list = Array::make();
        // The Links run from 1 to 3, so the first entry a test creates gets 4.
        for (const auto &[link, name] : {std::pair{1, "Bar"}, std::pair{2, "Überweisung"}, std::pair{3, "Karte"}}) {
            const Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), link);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
            list.append(Value(d));
        }
        box = std::make_unique<PaymentList>();
        // In fatal mode the tester aborts the run at the first broken rule of the item model, so
        // each insertion, removal or reset in these tests is checked as well.
        tester = std::make_unique<QAbstractItemModelTester>(box->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Opens the editor on `list`, runs the steps inside its modal loop.
    int run(const std::function<void(ClListbox &)> &steps, const Dict &root = Dict())
    {
        // The driver is created first because openListbox does not return until a step closes the
        // editor.
        ModalDriver driver([this, steps](QWidget *) { steps(*box); });
        return box->openListbox(list, root);
    }

    // Reads the array that was handed to the editor and not the rows on display, so it shows what
    // really remains after closing.
    QStringList names() const
    {
        QStringList n;
        for (const Value &v : list.items())
            n << dicString(v.toDict(), QStringLiteral("Name"));
        return n;
    }

    Array list;
    std::unique_ptr<PaymentList> box;
    // Declared after `box` and so destroyed before it, which means the tester goes before the
    // model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;
    test::TestPrompter prompter;
};

} // namespace

TEST_F(ListboxTest, CancelRestoresTheSameArrayAndOkKeepsTheEdits)
{
    // Keeps a handle to the original entry, so that the test can later tell a restored copy from
    // the same object.
    const Dict bar = list.at(0).toDict();
    test::ProtocolCapture log;
    g.protocol = true;
    // Only the deletion asks a question; adding an entry raises no box.
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    const int cancelled = run([](ClListbox &b) {
        b.newEntry(nullptr);
        EXPECT_EQ(b.numberOfRows(), 4);
        EXPECT_EQ(b.selectedRows(), QList<qsizetype>{3});
        // With false the mark replaces the selection, here the new entry in row 3; with true it
        // would be added to it. Only Bar is therefore deleted, and the count goes from 4 to 3.
        b.markRow(0, false);
        b.deleteEntry(nullptr);
        EXPECT_EQ(b.numberOfRows(), 3);
        b.cancelButton->click();
    });
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bar"), QStringLiteral("Überweisung"), QStringLiteral("Karte")}));
    EXPECT_FALSE(list.at(0).toDict().same(bar)); // restored from the copy, into the same array
    EXPECT_FALSE(box->listboxIsOpen);
    EXPECT_TRUE(log.contains(QStringLiteral("Modale Listbox orv::ClListbox Start")));
    EXPECT_TRUE(log.contains(QStringLiteral("Modale Listbox orv::ClListbox Ende")));

    const int confirmed = run([](ClListbox &b) {
        b.newEntry(nullptr);
        // A line break is stored as "|", so the name stays on one line and reads "Scheck|neu"
        // after OK.
        b.setObjectValue(QStringLiteral("Name"), 3, QStringLiteral("Scheck\nneu"));
        b.okButton->click();
    });
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(names().last(), QStringLiteral("Scheck|neu"));
    // Link 4 went to the cancelled entry; a Link is never given twice.
    EXPECT_EQ(dicLong(list.at(3).toDict(), QStringLiteral("Link")), 5);
    EXPECT_TRUE(box->listChanged());

    // OK without a change leaves the list unchanged.
    run([](ClListbox &b) { b.okButton->click(); });
    // The flag was true after the session before, so it describes the latest opening and does not
    // add up over several.
    EXPECT_FALSE(box->listChanged());
}

// The highest Link ever given is kept in the root, apart from the entries. Deriving it from the
// entries would hand out 4 again, because the highest one left in the list is 3.
TEST_F(ListboxTest, HighestLinkIsKeptInTheRootSavedWithTheList)
{
    const Dict root = Dict::make(); // as a data file's root, saved with the list
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    run(
        [](ClListbox &b) {
            b.newEntry(nullptr); // Link 4, removed for good at once
            b.markRow(3, false);
            b.deleteEntry(nullptr);
            b.okButton->click();
        },
        root);
    ASSERT_EQ(list.count(), 3);
    // The mark stays at 4 although the entry that had this Link is gone.
    EXPECT_EQ(dicLong(dicDic(root, QStringLiteral("ListLinkMax")), QStringLiteral("ZahlungsBox")), 4);

    // A new editor (the next run of the program) does not give Link 4 again.
    tester.reset();
    // The tester had to go first, as it was still watching the model of the box that is replaced
    // here.
    box = std::make_unique<PaymentList>();
    tester =
        std::make_unique<QAbstractItemModelTester>(box->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    run(
        [](ClListbox &b) {
            b.newEntry(nullptr);
            b.okButton->click();
        },
        root);
    // The new box knows nothing of the first session except through the root, so 5 proves that the
    // mark was read from there.
    EXPECT_EQ(dicLong(list.at(3).toDict(), QStringLiteral("Link")), 5);
}

// The first delete marks all three rows: Bar and Karte go, Überweisung is refused because of its
// NoDelete key. Once that key is removed, the second delete is refused by the minimum of one
// entry. The four expectations follow this order of question, refusal, question, refusal.
TEST_F(ListboxTest, DeleteGuardsKeepProtectedEntriesAndTheMinimum)
{
    list.at(1).toDict().insert(QStringLiteral("NoDelete"), Value(false)); // the key counts, not its value
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    prompter.expect(QStringLiteral("Der Datensatz \"Überweisung\" darf nicht gelöscht werden!"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    prompter.expect(QStringLiteral("Es muss 1 Datensatz in der Liste bleiben"), QStringLiteral("OK"));
    run([](ClListbox &b) {
        b.markRow(0, false);
        // True extends the selection, so rows 0, 1 and 2 are all marked when the delete starts.
        b.markRow(1, true);
        b.markRow(2, true);
        b.deleteEntry(nullptr);
        ASSERT_EQ(b.numberOfRows(), 1);
        b.data().at(0).toDict().remove(QStringLiteral("NoDelete"));
        b.markRow(0, false);
        b.deleteEntry(nullptr);
        EXPECT_EQ(b.numberOfRows(), 1);
        b.okButton->click();
    });
    EXPECT_EQ(names(), QStringList{QStringLiteral("Überweisung")});
    // No expectation left over means that both refusals were really shown and the entry was not
    // just kept silently.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ListboxTest, SynchronisedListsFlagFirstAndRemoveOnSecondDelete)
{
    // With this flag a first delete only marks the entry and hides it, so the rows drop from 3 to
    // 2 while it can still be called up. Deleting it again from the view of flagged entries takes
    // it out of the array.
    box->store()->setDeleteFlag = true;
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
    run([](ClListbox &b) {
        b.markRow(2, false);
        b.deleteEntry(nullptr);
        EXPECT_EQ(b.numberOfRows(), 2);
        g.showDeleted = true; // the switch shows only the flagged entries
        // Changing the switch does not rebuild the rows by itself; calcDisp has to run before they
        // are counted.
        b.calcDisp(0);
        ASSERT_EQ(b.numberOfRows(), 1);
        b.data().at(0).toDict().remove(QStringLiteral("NoDelete"));
        b.markRow(0, false);
        b.deleteEntry(nullptr);
        EXPECT_EQ(b.numberOfRows(), 0);
        // The switch is global and would leave later lists showing flagged entries only.
        g.showDeleted = false;
        b.okButton->click();
    });
    // Counts the array itself, which shows that the second delete removed the entry and did not
    // merely hide it.
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ListboxTest, DuplicateAndActivStates)
{
    run([](ClListbox &b) {
        b.duplizieren(nullptr); // nothing selected: nothing happens
        EXPECT_EQ(b.numberOfRows(), 3);
        b.markRow(0, false);
        b.duplizieren(nullptr);
        b.okButton->click();
    });
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(dicString(list.at(3).toDict(), QStringLiteral("Name")), QStringLiteral("Bar Kopie"));
    // A copy gets the next free Link and not that of its source, since the index sets refer to
    // entries by Link.
    EXPECT_EQ(dicLong(list.at(3).toDict(), QStringLiteral("Link")), 4);

    const int activ = box->model()->columnOf(QStringLiteral("Activ"));
    const QModelIndex cell = box->model()->index(0, activ);
    box->calcDisp(0);
    EXPECT_FALSE(box->model()->flags(cell).testFlag(Qt::ItemIsUserTristate));
    box->useMixedState(true);
    EXPECT_TRUE(box->model()->flags(cell).testFlag(Qt::ItemIsUserTristate));
    // Each state is written through the model and read back, which covers both directions of the
    // mapping between check states and stored numbers.
    for (const auto &[state, stored] :
         {std::pair{Qt::PartiallyChecked, -1}, std::pair{Qt::Checked, 1}, std::pair{Qt::Unchecked, 0}}) {
        ASSERT_TRUE(box->model()->setData(cell, state, Qt::CheckStateRole));
        EXPECT_EQ(dicLong(list.at(0).toDict(), QStringLiteral("Activ")), stored);
        EXPECT_EQ(box->model()->data(cell, Qt::CheckStateRole).toInt(), int(state));
    }
    // A tick is a matter of display or selection, so it must not mark the record as edited.
    EXPECT_FALSE(list.at(0).toDict().contains(QStringLiteral("Changed")));

    box->calcState(2); // counts: 2 -> on, 1 -> mixed, 0 -> off
    setDicLong(list.at(0).toDict(), QStringLiteral("Activ"), 2);
    setDicLong(list.at(1).toDict(), QStringLiteral("Activ"), 1);
    list.at(2).toDict().remove(QStringLiteral("Activ"));
    // The counts are read against a total of 2: entry 0 with 2 becomes on, entry 1 with 1 becomes
    // mixed, and entry 2 without a count gets no key at all.
    box->calcState(2);
    EXPECT_EQ(dicLong(list.at(0).toDict(), QStringLiteral("Activ")), 1);
    EXPECT_EQ(dicLong(list.at(1).toDict(), QStringLiteral("Activ")), -1);
    EXPECT_FALSE(list.at(2).toDict().contains(QStringLiteral("Activ")));
    // The sets hold Links and not row numbers. False collects the entries that are on, here Link
    // 1, and true those that are off, Links 3 and 4; the mixed entry with Link 2 is in neither.
    EXPECT_EQ(box->getIndexSet(false).indexes(), QList<quint64>{1});
    EXPECT_EQ(box->getIndexSet(true).indexes(), (QList<quint64>{3, 4}));
}

TEST_F(ListboxTest, CombinationShowsItsGroupsWhenClicked)
{
    box->groupList = true;
    run([](ClListbox &b) {
        b.setNoneActive();
        // The number is a Link and not a row: ticking 1 puts Link 1 into the positive set checked
        // below.
        b.setActivState(1, false);
        selectTag(b.filterModePopup, 1);
        b.newCombination(nullptr);
        b.okButton->click();
    });
    const Dict combi = list.at(3).toDict();
    EXPECT_TRUE(dicBool(combi, QStringLiteral("Combination")));
    EXPECT_EQ(dicObject(combi, QStringLiteral("CombiPosIdxSet")).toIndexSet().indexes(), QList<quint64>{1});
    // All groups that were off when the combination was made end up here; its own Link 4 is in
    // neither set.
    EXPECT_EQ(dicObject(combi, QStringLiteral("CombiNegIdxSet")).toIndexSet().indexes(), (QList<quint64>{2, 3}));
    EXPECT_EQ(dicLong(combi, QStringLiteral("CombiMode")), 1);

    // Ticks and filter mode are first set to something else, so that the checks after the click
    // can only pass if the combination brought its own state back.
    box->setAllActive();
    selectTag(box->filterModePopup, 0);
    box->calcDisp(0);
    box->markRow(3, false);
    // singleClick is given no row and works on the marked one, so the combination is marked just
    // before.
    box->singleClick(nullptr);
    EXPECT_EQ(dicLong(list.at(0).toDict(), QStringLiteral("Activ")), 1);
    EXPECT_FALSE(list.at(1).toDict().contains(QStringLiteral("Activ")));
    EXPECT_EQ(selectedTag(box->filterModePopup), 1);
    EXPECT_TRUE(box->mixedState);
}

TEST_F(ListboxTest, GroupAssignmentOfMarkedRecords)
{
    // Three marked contacts, two of them in group 2.
    const Array contacts = Array::make();
    for (int i = 0; i < 3; ++i) {
        const Dict c = Dict::make();
        setDicLong(c, QStringLiteral("Link"), 10 + i);
        if (i < 2) {
            const IndexSet s = IndexSet::make();
            s.add(2);
            setDicObject(c, QStringLiteral("GroupIdxSet"), Value(s));
        }
        contacts.append(Value(c));
    }
    // A handle to the first contact's present set, kept to check at the end that the assignment
    // replaced the set and did not change it in place.
    const IndexSet shared = dicObject(contacts.at(0).toDict(), QStringLiteral("GroupIdxSet")).toIndexSet();
    // Matches the two contacts that were put into group 2 above, as the editor is expected to
    // adjust this count and not to start it anew.
    setDicLong(list.at(1).toDict(), QStringLiteral("Member"), 2);
    RecordStore contactStore(QStringLiteral("Personen"));
    contactStore.setData(contacts);
    ClBase contactList;
    contactList.modulName = QStringLiteral("PersonenListe");
    contactList.setStore(&contactStore);
    contactList.awakeFromNib();
    contactList.calcDisp(0);
    // The first mark replaces the selection and the next two extend it, so all three contacts are
    // marked.
    for (int r = 0; r < 3; ++r)
        contactList.markRow(r, r > 0);

    ModalDriver mixed([this](QWidget *) {
        // Two of the three marked contacts are in group 2, which gives mixed. None is in group 1,
        // which therefore has no Activ key.
        EXPECT_EQ(dicLong(list.at(1).toDict(), QStringLiteral("Activ")), -1);
        EXPECT_FALSE(list.at(0).toDict().contains(QStringLiteral("Activ")));
        box->okButton->click(); // mixed stays mixed: nothing changes
    });
    // setGroupWithBox takes no list, unlike openListbox, so the groups must already be in the
    // box's own store.
    box->store()->setData(list);
    box->setGroupWithBox(&contactList, QStringLiteral("Gruppen für Markierte einstellen"));
    EXPECT_EQ(dicLong(list.at(1).toDict(), QStringLiteral("Member")), 2);
    EXPECT_FALSE(contacts.at(2).toDict().contains(QStringLiteral("GroupIdxSet")));

    ModalDriver tickOn([this](QWidget *) {
        // Ticks the group with Link 2, turning it from mixed to on, so OK now adds it to the one
        // contact that lacked it and Member rises from 2 to 3.
        box->setActivState(2, false);
        box->okButton->click();
    });
    box->setGroupWithBox(&contactList, QStringLiteral("Gruppen für Markierte einstellen"));
    EXPECT_EQ(dicLong(list.at(1).toDict(), QStringLiteral("Member")), 3);
    EXPECT_TRUE(dicObject(contacts.at(2).toDict(), QStringLiteral("GroupIdxSet")).toIndexSet().contains(2));
    // The Link of the contact's only group sits from bit 50 upwards, so group 2 gives 2 shifted
    // left by 50.
    EXPECT_EQ(dicLong(contacts.at(2).toDict(), QStringLiteral("GroupSortWords")), 2LL << 50);
    // The change is reported on the store of the contacts, because it was their records that got
    // new sets.
    EXPECT_TRUE(contactStore.listChanged());
    // Each record got its own set: changing one touches no other.
    EXPECT_FALSE(dicObject(contacts.at(0).toDict(), QStringLiteral("GroupIdxSet")).toIndexSet().same(shared));
}

TEST_F(ListboxTest, NewGroupByKeyOrNameAndConditionEntries)
{
    box->store()->setData(list);
    const Dict record = Dict::make();
    // No entry has the key K yet, so the group is found by its name Karte; it receives the key,
    // and the record joins Link 3.
    box->setNewGroup(record, QStringLiteral("K"), QStringLiteral("Karte"), false);
    EXPECT_EQ(dicString(list.at(2).toDict(), QStringLiteral("Key")), QStringLiteral("K"));
    EXPECT_TRUE(dicObject(record, QStringLiteral("GroupIdxSet")).toIndexSet().contains(3));
    EXPECT_EQ(dicLong(list.at(2).toDict(), QStringLiteral("Member")), 1);
    // Neither key nor name matches an entry, so a new group is appended; it gets Link 4.
    box->setNewGroup(record, QStringLiteral("N"), QStringLiteral("Neu"), false);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(dicString(list.at(3).toDict(), QStringLiteral("Name")), QStringLiteral("Neu"));
    // With true the record leaves the group. The name is empty, so the entry can only be found by
    // the key K it was given in the first call.
    box->setNewGroup(record, QStringLiteral("K"), QString(), true);
    EXPECT_FALSE(dicObject(record, QStringLiteral("GroupIdxSet")).toIndexSet().contains(3));
    // The sort value is worked out again on leaving: only group 4 remains, which gives 4 shifted
    // left by 50.
    EXPECT_EQ(dicLong(record, QStringLiteral("GroupSortWords")), 4LL << 50);

    // A condition created and cancelled leaves no entry; confirmed, it is named.
    ClEditCondition conditions;
    // The two lists run in parallel, one number for each field. Umsatz comes first with 0, for
    // which the dialog shows the value field and hides the date.
    conditions.setFields({QStringLiteral("Umsatz"), QStringLiteral("Rechnungsdatum")}, {0, 2});
    box->EditConditionBox = &conditions;
    {
        // The inner block ends this driver's life before the second one is set up for the same
        // dialog.
        ModalDriver cancel([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
        box->newCondition(nullptr);
    }
    EXPECT_EQ(list.count(), 4);
    {
        ModalDriver confirm([](QWidget *w) {
            auto *c = qobject_cast<ClEditCondition *>(w);
            ASSERT_NE(c, nullptr);
            // Visibility is asked relative to the dialog, so the answer depends on the field's own
            // setting and not on whether the window is already on screen.
            EXPECT_TRUE(c->valueField->isVisibleTo(c));
            EXPECT_FALSE(c->refDate->isVisibleTo(c));
            selectTag(c->operatorPopup, 2);
            c->valueField->setText(QStringLiteral("100"));
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        box->newCondition(nullptr);
    }
    ASSERT_EQ(list.count(), 5);
    const Dict condition = list.at(4).toDict();
    EXPECT_TRUE(dicBool(condition, QStringLiteral("GroupCondition")));
    // The name is put together from the field, the operator chosen by tag 2 and the typed value.
    EXPECT_EQ(dicString(condition, QStringLiteral("Name")), QStringLiteral("Bedingung: Umsatz ist kleiner 100"));
    // A condition's name follows from its contents, so it may not be edited in the table. The row
    // is looked up by identity in the displayed list, whose order need not be that of the array.
    EXPECT_FALSE(box->shouldEditTableColumn(QStringLiteral("Name"), box->disp().indexOfIdentical(Value(condition))));
}
