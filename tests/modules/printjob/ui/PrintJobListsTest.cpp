/*
 * Tests the pick lists and small edit boxes of a print job on records built in memory. A test
 * fills a store or an array, prepares a box and lets it compute its list, then reads the outcome
 * from the box's table model or from the records. Dict and Array are handles to shared data, so
 * what a box writes can be read through the variables the test already holds. Opening a box blocks
 * until it closes, so a ModalDriver is created before the opening call and acts from its callback.
 */
#include "core/record/PrefAccessors.h"
#include "framework/ui/ListTableModel.h"
#include "modules/printjob/PrintJobKeys.h"
#include "modules/printjob/ui/ClEditSonderfarben.h"
#include "modules/printjob/ui/ClPramselDruckerBox.h"
#include "modules/printjob/ui/ClPramselEVBox.h"
#include "modules/printjob/ui/ClPramselPapierBox.h"
#include "modules/printjob/ui/ClPramselTintenBox.h"
#include "tests/modules/printjob/ui/PrintJobFixture.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QStringList shownNumbers(const ClBase &box)
{
    QStringList out;
    for (const Value &v : box.disp().items())
        out << dicString(v.toDict(), artkey::kNr);
    return out;
}

// Looks the column up by its identifier, so a test does not depend on the order of the columns.
QString cell(ClBase &box, int row, const QString &ident)
{
    return box.model()->data(box.model()->index(row, box.model()->columnOf(ident))).toString();
}

using PrintJobLists = PrintJobTest;

} // namespace

TEST_F(PrintJobLists, PaperPickListShowsTheArticlesOfItsKindAndTakesOne)
{
    // Two kinds on one article: it has to turn up in the InkjetRoll case as well as in the Digital
    // one.
    const Dict rolle = art("ROLLE-LASER", {"VLFDruck", "DigitalDruck"});
    const bool changedBefore = dicBool(rolle, QStringLiteral("Changed"));
    art("BOGEN", {"InkjetBogen"});
    art("MEDIUM", {"SubMed"});
    // ALT and WEG both have the kind the Digital case shows, so only their flags can keep them out
    // of it.
    const Dict inactive = art("ALT", {"DigitalDruck"});
    setDicBool(inactive, artkey::kInaktiv, true);
    const Dict gone = art("WEG", {"DigitalDruck"});
    setDicBool(gone, artkey::kDeleted, true);

    ClPramselPapierBox box;
    // In Fatal mode a breach of the item model rules ends the program at once, so each
    // recalculation below is checked along the way.
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const struct {
        PaperMode mode;
        QStringList shown;
        const char *title;
    } cases[] = {
        {PaperMode::InkjetRoll, {"ROLLE-LASER"}, "Papiersorte"},
        {PaperMode::InkjetSheet, {"BOGEN"}, "Papiersorte"},
        {PaperMode::Digital, {"ROLLE-LASER"}, "Papiersorte"}, // also after a sheet pick
        {PaperMode::Medium, {"MEDIUM"}, "Sublimationsmedium"},
    };
    // One box runs through all the modes, so anything an earlier prepare leaves behind would show
    // up in a later case.
    for (const auto &c : cases) {
        box.prepare(c.mode);
        box.calcDisp(1);
        EXPECT_EQ(shownNumbers(box), c.shown);
        EXPECT_EQ(box.windowTitle(), QString::fromLatin1(c.title));
    }
    // The inactive paper joins once the box asks for inactive articles too.
    box.prepare(PaperMode::Digital);
    // No calcDisp follows: the toggle itself has to store the preference and refresh the list. WEG
    // stays hidden, since the switch covers inactive articles but not deleted ones.
    box.showInaktiveCheck->setChecked(true);
    EXPECT_TRUE(prefBool(QStringLiteral("ShowInaktiveArtikel"), false));
    EXPECT_EQ(shownNumbers(box), (QStringList{"ROLLE-LASER", "ALT"}));
    box.showInaktiveCheck->setChecked(false);

    // Opened for the laser job's inner part, a click on a row takes that paper.
    ModalDriver pick([&box](QWidget *) {
        // takeEntry gets no row here, so the current row has to be set first.
        box.listView()->setCurrentIndex(box.model()->index(0, 0));
        box.takeEntry(nullptr);
    });
    EXPECT_EQ(box.openIPapierBox(false), 0);
    EXPECT_TRUE(pick.acted());
    EXPECT_EQ(dicString(box.artklDic(), artkey::kNr), QStringLiteral("ROLLE-LASER"));
    EXPECT_EQ(dicBool(rolle, QStringLiteral("Changed")), changedBefore); // the store's record stays as it was
}

TEST_F(PrintJobLists, PrintersCountTheirInksAndTheInkListEditsMillilitres)
{
    // Kept for its link, which is compared with the one stored in the ink entry. PAPIER below
    // lacks the ink kind and must not reach the popup.
    const Dict cyan = art("CYAN", {"Tinten"});
    art("MAGENTA", {"Tinten"});
    art("PAPIER", {"DigitalDruck"});
    const Array printers = dicArray(store().baseDic(), pj::kDruckerArray);
    const Dict printer = Dict::make();
    setDicStr(printer, QStringLiteral("Name"), QStringLiteral("Roland"));
    // The array returned here belongs to the printer record, which had none before. Appending to
    // it changes the printer, and so the cell below counts 3 inks.
    const Array inks = dicArray(printer, pj::kTintenArray);
    for (int i = 0; i < 3; ++i)
        inks.append(Value(Dict::make()));
    printers.append(Value(printer));
    ClPramselDruckerBox printerBox(&store());
    printerBox.store()->setData(printers);
    printerBox.calcDisp(0);
    EXPECT_EQ(cell(printerBox, 0, QStringLiteral("Farben")), QStringLiteral("3 Farben"));

    ClPramselTintenBox box;
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Empties the printer's own array, so that the count of 1 after addTinte can only come from
    // the popup.
    inks.clear();
    setDicStr(printer, pj::kDruckerArtklNr, QStringLiteral("ZEIT"));
    box.prepare(inks, printer, false);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Roland Farben"));
    EXPECT_EQ(box.artklNrField->text(), QStringLiteral("ZEIT"));
    ASSERT_EQ(box.addTintePopup->count(), 3); // the first item and the two inks
    // Index 0 is the popup's first item, so index 1 is CYAN. The item data carries the article's
    // link, which addTinte takes to find the ink.
    box.addTinte(box.addTintePopup->itemData(1).toLongLong());
    ASSERT_EQ(inks.count(), 1);
    const Dict ink = inks.at(0).toDict();
    EXPECT_EQ(dicLong(ink, artkey::kLink), dicLong(cyan, artkey::kLink));
    box.calcDisp(0);
    const QModelIndex ml = box.model()->index(0, box.model()->columnOf(pj::kTintenMl));
    // The edited text uses the decimal comma, while the record gets the double 2.5.
    ASSERT_TRUE(box.model()->setData(ml, QStringLiteral("2,5"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(dicDouble(ink, pj::kTintenMl), 2.5);
    ASSERT_TRUE(box.model()->setData(ml, QStringLiteral("0"), Qt::EditRole));
    EXPECT_FALSE(dicHas(ink, pj::kTintenMl)); // 0 adds nothing to a calculation
    EXPECT_TRUE(box.listChanged());
    // Cutting only: the millilitres cannot be edited.
    box.prepare(inks, printer, true);
    EXPECT_FALSE(box.model()->flags(ml).testFlag(Qt::ItemIsEditable));

    // OK writes the two fields into the owner.
    ModalDriver confirm([&box](QWidget *) {
        box.zeitField->setText(QStringLiteral("1,5"));
        box.ok();
    });
    EXPECT_TRUE(box.openTintenBox(inks, printer, false));
    EXPECT_EQ(dicString(printer, pj::kDruckerZeit), QStringLiteral("1,5"));
}

TEST_F(PrintJobLists, FinishingCountsAreEditableOnlyOnceTaken)
{
    const Array entries = Array::make();
    // The entries differ only in Activ: row 0 is taken and row 1 is not, so the flags and the grey
    // text can depend on nothing else.
    for (const qint64 activ : {1, 0}) {
        const Dict e = Dict::make();
        setDicStr(e, QStringLiteral("Name"), QStringLiteral("Falzen"));
        setDicLong(e, QStringLiteral("Activ"), activ);
        setDicStr(e, QStringLiteral("Count"), QStringLiteral("2"));
        entries.append(Value(e));
    }
    ClPramselEVBox box;
    box.store()->setData(entries);
    box.calcDisp(0);
    const int count = box.model()->columnOf(QStringLiteral("Count"));
    EXPECT_TRUE(box.model()->flags(box.model()->index(0, count)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(box.model()->flags(box.model()->index(1, count)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(box.cellTextColor(QStringLiteral("Name"), 1).value<QColor>(), QColor(Qt::gray));
    ModalDriver confirm([&box](QWidget *) { box.takeEntry(nullptr); });
    EXPECT_EQ(box.openPramselEVBox(entries, QStringLiteral("WTV Intern")), 0);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("WTV Intern"));
}

TEST_F(PrintJobLists, SpecialColoursNeedAPassAndExcludeEachOther)
{
    const Array slots = Array::make();
    slots.append(Value(Dict::make()));
    ModalDriver fill([this](QWidget *modal) {
        auto *box = qobject_cast<ClEditSonderfarben *>(modal);
        ASSERT_NE(box, nullptr);
        // The second tick has to clear the first without any click on OK.
        box->swCheck->setChecked(true);
        box->farbeCheck->setChecked(true);
        EXPECT_FALSE(box->swCheck->isChecked());
        // Has to be announced before the click, because the message appears while the click is
        // handled. A ticked farbeCheck alone does not satisfy OK as long as no count is set.
        prompter.expect(QStringLiteral("Bitte eine Sonderfarbe auswählen"), QStringLiteral("OK"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        ASSERT_TRUE(box->isVisible()); // it stays
        box->countFields[0]->setValue(2);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    ClEditSonderfarben box;
    EXPECT_EQ(box.openSonderfarben(slots), ClDialog::ExitOk);
    EXPECT_TRUE(fill.acted());
    // The array went in with a single entry; the box fills it up to six.
    ASSERT_EQ(slots.count(), 6);
    // The 1 comes from farbeCheck, the only one of the two checks left on, and the 2 from
    // countFields[0], whose value lands in slot 2.
    const qint64 expected[] = {1, 0, 2, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dicLong(slots.at(i).toDict(), pj::kSFAnzahl), expected[i]) << i;
}
