/*
 * Runs the calculation dialog against a real invoice line and article store. Most steps go through
 * prepare(), which loads a line without showing the window, followed by direct calls of the
 * handlers; the OK and Cancel paths use openKalkulation() with a ModalDriver that acts inside the
 * open dialog. The dialog works on the line in the invoice, so the tests check widgets and stored
 * line side by side. The Option key is simulated by a global flag that must be switched off again
 * after use.
 */
#include "core/record/PrefAccessors.h"
#include "modules/printjob/PrintJobCalc.h"
#include "modules/printjob/PrintJobKeys.h"
#include "modules/printjob/ui/ClKalkulation.h"
#include "tests/modules/printjob/ui/PrintJobFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

using Kalkulation = PrintJobTest;

} // namespace

TEST_F(Kalkulation, TitlesAndVisibilityFollowTheJobKind)
{
    // The kind alone does not decide the layout: a kPrintJob line with type 2 gets the inkjet
    // controls, with type 0 or 1 the laser controls. Among the inkjet cases, gap and roll-up
    // belong to roll printing and vanish for sheets. The inner part and the brochure sheets need
    // type 0.
    const struct {
        qint64 kind, typ, rolleBogen;
        const char *title;
        bool printer, gap, rollUp, inner, middle, broBogen, versions;
        const char *coverTitle;
    } cases[] = {
        {line::kPrintJobInkjet, 0, 0, "Inkjetdruck-Kalkulation", true, true, true, false, false, false, false, ""},
        {line::kPrintJobInkjet, 0, 1, "Inkjetdruck-Kalkulation", true, false, false, false, false, false, false, ""},
        {line::kPrintJob, 2, 0, "Inkjetdruck-Kalkulation", true, true, true, false, false, false, false, ""},
        {line::kPrintJob, 0, 0, "Laserdruck-Kalkulation", false, false, false, true, true, true, true, "Umschlag"},
        {line::kPrintJob, 1, 0, "Laserdruck-Kalkulation", false, false, false, false, true, false, true, ""},
        {line::kPrintJobOther, 1, 0, "Digital-Druck Kalkulation Xerox 770", false, false, false, false, true, false,
         true, ""},
    };
    for (const auto &c : cases) {
        // Every pass appends another line to the same invoice and opens it by its own index, so
        // earlier cases do not interfere.
        const qint64 index = addJob(c.kind, {{"PramselTyp", c.typ}, {"TypRolleBogen", c.rolleBogen}});
        ClKalkulation dialog(&store());
        ASSERT_TRUE(dialog.prepare(invoice, index));
        SCOPED_TRACE(c.title);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        // isVisibleTo() tells whether the widget would show if the dialog were shown. isVisible()
        // would be false throughout, as the dialog is never opened here.
        EXPECT_EQ(dialog.druckerPopup->isVisibleTo(&dialog), c.printer);
        EXPECT_EQ(dialog.tintenButton->isVisibleTo(&dialog), c.printer);
        EXPECT_EQ(dialog.field(pj::kAbstand)->isVisibleTo(&dialog), c.gap);
        EXPECT_EQ(dialog.check(pj::kAufroll)->isVisibleTo(&dialog), c.rollUp);
        EXPECT_EQ(dialog.innenBox->isVisibleTo(&dialog), c.inner);
        EXPECT_EQ(dialog.mittelBox->isVisibleTo(&dialog), c.middle);
        EXPECT_EQ(dialog.field(pj::kBroBogen)->isVisibleTo(&dialog), c.broBogen);
        EXPECT_EQ(dialog.field(pj::kVersionen)->isVisibleTo(&dialog), c.versions);
        EXPECT_EQ(dialog.popup(QStringLiteral("PramselUSFarbe"))->isVisibleTo(&dialog), !c.printer);
        EXPECT_EQ(dialog.qmText->isVisibleTo(&dialog), c.printer);
        EXPECT_EQ(dialog.umschlagBox->title(), QString::fromLatin1(c.coverTitle));
        EXPECT_EQ(dialog.jobTypePopup->itemText(0), c.printer ? QStringLiteral("Rolle") : QStringLiteral("Broschüre"));
    }
}

TEST_F(Kalkulation, FieldsFollowTheChoicesOfTheUser)
{
    // By number FOLIE would come before PAPIER-A, so the paper expected below shows that the
    // preset does not go by the sorted number.
    art("PAPIER-A", {"DigitalDruck"});
    art("PAPIER-B", {"DigitalDruck"});
    art("FOLIE", {"DigitalDruck"});
    const qint64 index = addJob(line::kPrintJobOther, {{"PramselTyp", 1}, {"PramselAuflage", 10}});
    const Dict l = jobLine(index);
    ClKalkulation dialog(&store());
    ASSERT_TRUE(dialog.prepare(invoice, index));
    // Without a cover paper the first suitable one is taken.
    EXPECT_EQ(dicString(l, QStringLiteral("PramselUPapiersorte")), QStringLiteral("PAPIER-A"));

    // One page: no back colour; two pages allow it.
    QComboBox *back = dialog.popup(QStringLiteral("PramselUWFarbe"));
    EXPECT_FALSE(back->isEnabled());
    dialog.field(QStringLiteral("PramselUUmfang"))->setText(QStringLiteral("2"));
    // Called by hand, as setText() does not count as editing by the user and emits no
    // editingFinished().
    dialog.changeUmfang();
    EXPECT_TRUE(back->isEnabled());

    // The separation paper shows with the separation box.
    EXPECT_FALSE(dialog.popup(pj::kTPapiersorte)->isVisibleTo(&dialog));
    // No handler call is needed here: setChecked() emits toggled(), and the pop-up follows.
    dialog.check(pj::kTrennen)->setChecked(true);
    EXPECT_TRUE(dialog.popup(pj::kTPapiersorte)->isVisibleTo(&dialog));

    // Option on the job-type pop-up turns a Xerox job into a DC 250 job.
    g.optionKey = true;
    // The flag is set just for this call. If it stayed on, the next changeType() would switch the
    // kind again instead of reading the pop-up.
    dialog.changeType();
    g.optionKey = false;
    EXPECT_EQ(dicLong(l, line::kType), line::kPrintJob);
    // This title comes from changeType(). A kPrintJob line of the same type opened through
    // prepare() carries the laser title, as in the table of the first test.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Digital-Druck Kalkulation DC 250"));
    // Without it the pop-up chooses brochure and the inner part appears.
    dialog.jobTypePopup->setCurrentIndex(0);
    // setCurrentIndex() from code does not emit activated(), so the handler is run directly after
    // it.
    dialog.changeType();
    EXPECT_EQ(dicLong(l, pj::kTyp), 0);
    EXPECT_TRUE(dialog.innenBox->isVisibleTo(&dialog));

    // The imposition helper opens web addresses only.
    UrlRecorder urls;
    setPrefObject(QStringLiteral("NutzenRechnerURL"), Value(QStringLiteral("file:///etc/passwd")));
    // The refused address leads to a message and must leave the recorder empty; the https address
    // afterwards opens without a prompt.
    prompter.expect(QStringLiteral("keine http- oder https-Adresse"), QStringLiteral("OK"));
    dialog.calcNutzen();
    EXPECT_TRUE(urls.urls.isEmpty());
    setPrefObject(QStringLiteral("NutzenRechnerURL"), Value(QStringLiteral("https://nutzen.example/rechner")));
    dialog.calcNutzen();
    ASSERT_EQ(urls.urls.size(), 1);
    EXPECT_EQ(urls.urls.first().host(), QStringLiteral("nutzen.example"));
}

TEST_F(Kalkulation, CancelRestoresTheLineAndOptionOkKeepsTheGrossPrice)
{
    setVkPreis(findArtklByNr(QStringLiteral("Kopien-Wert"), false), 0, 100);
    setDicBool(findArtklByNr(QStringLiteral("Kopien-Wert"), false), artkey::kNetto, true);
    const qint64 index = addJob(line::kPrintJobOther, {{"PramselTyp", 1}, {"PramselAuflage", 10}});
    // A price the calculation would not produce, so that it can be recognised after Cancel.
    setDicLong(jobLine(index), line::kBrutto, 777);

    // openKalkulation() blocks until the dialog closes, so the driver has to be in place before
    // the call.
    ModalDriver cancelIt([](QWidget *modal) {
        auto *dialog = qobject_cast<ClKalkulation *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->field(pj::kAuflage)->setText(QStringLiteral("50"));
        // Writes run, bundle and price into the line, so Cancel really has something to undo.
        dialog->berechnen();
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    ClKalkulation first(&store());
    EXPECT_FALSE(first.openKalkulation(invoice, index));
    EXPECT_TRUE(cancelIt.acted());
    // Read from the invoice again, so the checks see what is stored there now and not a handle
    // taken before the dialog ran.
    Dict l = jobLine(index);
    EXPECT_EQ(dicLong(l, pj::kAuflage), 10);
    EXPECT_EQ(dicLong(l, line::kBrutto), 777);
    EXPECT_FALSE(dicHas(l, line::kBundle));

    // OK recalculates: 10 copies at 1,00 net, 19 % on the line.
    setDicLong(l, line::kMwst, 1900);
    ModalDriver confirm([](QWidget *modal) { ModalDriver::clickButton(modal, QStringLiteral("okButton")); });
    ClKalkulation second(&store());
    EXPECT_TRUE(second.openKalkulation(invoice, index));
    l = jobLine(index);
    // 10 copies at 1,00 are 10,00 net, and 19 % on top makes 11,90.
    EXPECT_EQ(dicLong(l, line::kBrutto), 1190);
    EXPECT_EQ(second.nettoTxt->text(), QStringLiteral("10,00"));
    EXPECT_EQ(second.einzelNettoTxt->text(), QStringLiteral("1,00"));

    // With Option the line keeps the gross price it had, the members are new.
    setDicLong(l, pj::kAuflage, 20);
    ModalDriver optionOk([](QWidget *modal) {
        // The flag covers just the click, since the OK handler reads it at that moment and later
        // steps must not see it.
        g.optionKey = true;
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        g.optionKey = false;
    });
    ClKalkulation third(&store());
    EXPECT_TRUE(third.openKalkulation(invoice, index));
    l = jobLine(index);
    // A normal OK would store 20 x 1,00 x 1.19 = 23,80. The line keeps 11,90, while the dialog
    // shows the newly calculated net sum of 20,00.
    EXPECT_EQ(dicLong(l, line::kBrutto), 1190);
    EXPECT_EQ(third.nettoTxt->text(), QStringLiteral("20,00"));
}

TEST_F(Kalkulation, AChosenPrinterLeavesItsOwnCopyOfTheInksInTheLine)
{
    const Dict roll = art("ROLLE", {"VLFDruck"});
    setDicLong(roll, QStringLiteral("Breite"), 1370);
    const Dict cyan = art("CYAN", {"Tinten"});
    art("ZEIT", {});
    const Dict printer = Dict::make();
    setDicStr(printer, QStringLiteral("Name"), QStringLiteral("Roland"));
    setDicLong(printer, QStringLiteral("Activ"), 1);
    setDicStr(printer, pj::kDruckerArtklNr, QStringLiteral("ZEIT"));
    setDicStr(printer, pj::kDruckerZeit, QStringLiteral("1"));
    const Dict ink = Dict::make();
    setDicLong(ink, artkey::kLink, dicLong(cyan, artkey::kLink));
    setDicStr(ink, QStringLiteral("Name"), QStringLiteral("Cyan"));
    setDicDouble(ink, pj::kTintenMl, 2.0);
    // dicArray() creates the missing array inside the record and returns a handle on it, so
    // append() changes the printer itself.
    dicArray(printer, pj::kTintenArray).append(Value(ink));
    // The printer has to be in the store before prepare(), which fills the printer pop-up.
    dicArray(store().baseDic(), pj::kDruckerArray).append(Value(printer));

    // The line names no paper; the stored ROLLE is the one article flagged for roll printing and
    // supplies the width of 1370 mm.
    const qint64 index = addJob(line::kPrintJobInkjet, {{"PramselAbstand", 10},
                                                        {"PramselAuflage", 10},
                                                        {"PramselUUmfang", 1},
                                                        {"PramselUBreite", 600},
                                                        {"PramselUHoehe", 400}});
    const Dict l = jobLine(index);
    ClKalkulation dialog(&store());
    ASSERT_TRUE(dialog.prepare(invoice, index));
    // The entry joins the printer's name and the number of inks in its list.
    EXPECT_EQ(dialog.druckerPopup->itemText(0), QStringLiteral("Roland / 1 Farbe"));
    dialog.changeDrucker(0);
    EXPECT_EQ(dicString(l, pj::kDruckerArtklNr), QStringLiteral("ZEIT"));
    // The area appears with four decimals and, in brackets, rounded to the hundredths used as
    // quantity.
    EXPECT_EQ(dialog.qmText->text(), QStringLiteral("2,8222 (2,82) m²"));
    EXPECT_EQ(dialog.restText->text(), QStringLiteral("Rest: 170 mm"));
    const QStringList rows = [&] {
        QStringList out;
        for (const PrintJobRow &r : dialog.result().rows)
            out << r.name;
        return out;
    }();
    // Groups are separated by an empty row. The amounts follow from the area: 2 ml x 2.8222 =
    // 5.6444 ml of ink, and 1 x 2.8222 for the time.
    EXPECT_EQ(rows, (QStringList{"Farben:", "Cyan (5,6444 ml)", "", "Zeit:", "ZEIT (2,8222)"}));
    // A later change of the printer leaves the calculated line alone.
    setDicDouble(ink, pj::kTintenMl, 9.0);
    // The stored printer now says 9.0. The line still has 2.0, so changeDrucker() copied the ink
    // records and did not share them.
    EXPECT_DOUBLE_EQ(dicDouble(dicArray(l, pj::kTintenArray).at(0).toDict(), pj::kTintenMl), 2.0);
}
