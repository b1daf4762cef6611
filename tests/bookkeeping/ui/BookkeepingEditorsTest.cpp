// The account, account-group and asset editors headless: the fields of
// the kind the list shows, the number checks, the change test (a change of
// the dictionary alone counts, nothing changed marks nothing), a deleted
// account restored by OK while a deleted group stays deleted, the VAT-only
// account keeping its name and group, new records cancelled being gone,
// the asset's missing values in their order and its years capped at 20.

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ui/ClEditAfA.h"
#include "bookkeeping/ui/ClEditKontengruppe.h"
#include "bookkeeping/ui/ClEditKonto.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace orv;
using namespace orv::test;

namespace {

// Puts the account, group and asset editors through prepare(), direct writes into their fields and
// collectData(), without showing a dialog. A false or 0 from collectData() means the input was
// accepted; a refusal comes with a message that must have been announced to the prompter
// beforehand. The tests share the groups and accounts built by the fixture's constructor and check
// the outcome mainly in the stored records and their dictionaries. The two cancel cases run a real
// modal dialog instead, with a ModalDriver created before it opens.
enum : qint32 { kEdKasse = 1, kEdMiete = 2, kEdGeldGruppe = 10, kEdGegenGruppe = 20 };

class BookkeepingEditorsTest : public BookkeepingTest {
protected:
    BookkeepingEditorsTest()
    {
        // Index, link and shown number differ on purpose: the money group is index 0, link 10,
        // number 1, and the counter group index 1, link 20, number 2. Group editors are opened by
        // index, accounts refer to the link, and the number is what the user types.
        setDicStr(gruppen().gruppeDic(addGruppe(kEdGeldGruppe, true)), QStringLiteral("Name"), QStringLiteral("Geld"));
        gruppen().gruppe(0).setNr(1);
        setDicStr(gruppen().gruppeDic(addGruppe(kEdGegenGruppe, false)), QStringLiteral("Name"),
                  QStringLiteral("Ausgaben"));
        gruppen().gruppe(1).setNr(2);
        // The arguments after the link are kind, VAT slot, group link and name. The account number
        // equals the link here, so Kasse has number 1 and Miete number 2.
        addKonto(kEdKasse, kKontoGeld, 0, kEdGeldGruppe, QStringLiteral("Kasse"));
        addKonto(kEdMiete, 0, 2, kEdGegenGruppe, QStringLiteral("Miete"));
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));
        // With the mark removed after the setup, a Changed found later can come only from an
        // editor.
        for (qint64 i = 0; i < konten().count(); ++i)
            konten().kontoDic(i).remove(QStringLiteral("Changed"));
    }
    static qint64 idx(qint32 link) { return konten().findKontoIdx(link); }
    static bool changed(qint64 i) { return dicBool(konten().kontoDic(i), QStringLiteral("Changed")); }
    TestPrompter prompter;
};

} // namespace

TEST_F(BookkeepingEditorsTest, AccountEditorStoresOnlyChanges)
{
    {
        ClEditKonto editor;
        // The last argument is the kind of the tab the account is opened from: false for counter
        // accounts, true for money accounts.
        ASSERT_TRUE(editor.prepare(idx(kEdMiete), -1, false, false));
        EXPECT_FALSE(editor.collectData());
        EXPECT_FALSE(changed(idx(kEdMiete))) << "nothing changed, nothing marked";
    }
    {
        ClEditKonto editor;
        ASSERT_TRUE(editor.prepare(idx(kEdMiete), -1, false, false));
        editor.bemerkungField->setText(QStringLiteral("Büro Hauptstraße"));
        editor.privatanteilField->setText(QStringLiteral("12,5"));
        // Chosen by the slot stored with the entry, not by its position. Miete starts with slot 2,
        // so 1 is a real change.
        editor.mwstPopup->setCurrentIndex(editor.mwstPopup->findData(1));
        EXPECT_FALSE(editor.collectData());
    }
    const KontoStruct &k = konten().konto(idx(kEdMiete));
    EXPECT_TRUE(changed(idx(kEdMiete)));
    EXPECT_EQ(dicString(konten().kontoDic(idx(kEdMiete)), QStringLiteral("Bemerk")),
              QStringLiteral("Büro Hauptstraße"));
    // The percentage is kept in hundredths: 12,5 becomes 1250.
    EXPECT_EQ(k.priv_proz(), 1250);
    EXPECT_EQ(k.umst_satz(), 1);
    EXPECT_EQ(k.gruppeLink(), kEdGegenGruppe);
}

TEST_F(BookkeepingEditorsTest, AccountNumberMustBeThereAndUnique)
{
    ClEditKonto editor;
    ASSERT_TRUE(editor.prepare(idx(kEdMiete), -1, false, false));
    // A typed 0 counts as no number at all, and 1 is already taken by Kasse.
    const struct {
        const char *number;
        const char *message;
    } cases[] = {{"", "Kontonummer fehlt"}, {"0", "Kontonummer fehlt"}, {"1", "Kontonummer existiert schon"}};
    for (const auto &c : cases) {
        // Announced first, because the message appears inside collectData().
        prompter.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        editor.kontoNrField->setText(QString::fromLatin1(c.number));
        EXPECT_TRUE(editor.collectData()) << c.number;
    }
    // Three refusals on the same editor must leave both the old number and the missing mark as
    // they were.
    EXPECT_EQ(konten().konto(idx(kEdMiete)).datev_nr(), kEdMiete);
    EXPECT_FALSE(changed(idx(kEdMiete)));
}

TEST_F(BookkeepingEditorsTest, KindOfTheTabAndTheVatAccount)
{
    // A counter account opened from the money tab shows the money fields.
    ClEditKonto editor;
    ASSERT_TRUE(editor.prepare(idx(kEdMiete), -1, false, true));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Geldkonto-Einstellungen"));
    EXPECT_FALSE(editor.anfangsstandField->isHidden());
    EXPECT_TRUE(editor.privatanteilField->isHidden());
    // Miete belongs to a counter group, which has no place among money groups, so the popup stands
    // on the money group, written as a two-digit number and the name.
    EXPECT_EQ(editor.gruppePopup->currentText(), QStringLiteral("01 Geld"));

    ClEditKonto solo;
    ASSERT_TRUE(solo.prepare(idx(kMwstSoloLink), -1, false, false));
    EXPECT_EQ(solo.windowTitle(), QStringLiteral("Gegenkonto-Einstellungen"));
    EXPECT_FALSE(solo.bezeichnungField->isEnabled());
    // setText() also works on a disabled field. The name staying the same therefore shows that
    // collectData() leaves it out, not just that the user cannot type there.
    solo.bezeichnungField->setText(QStringLiteral("Anders"));
    solo.kontoNrField->setText(QStringLiteral("1780"));
    solo.inaktivCheck->setChecked(true);
    EXPECT_FALSE(solo.collectData());
    const Dict d = konten().kontoDic(idx(kMwstSoloLink));
    EXPECT_EQ(dicString(d, QStringLiteral("Name")), QStringLiteral("Mehrwertsteuer Solo"));
    EXPECT_TRUE(dicBool(d, QStringLiteral("Inaktiv")));
    EXPECT_EQ(konten().konto(idx(kMwstSoloLink)).datev_nr(), 1780);
    // Link 0 means no group, and saving must not put one in.
    EXPECT_EQ(konten().konto(idx(kMwstSoloLink)).gruppeLink(), 0);
}

TEST_F(BookkeepingEditorsTest, DeletedAccountComesBackNewOneCancelledIsGone)
{
    // The record is marked deleted and stays in the list, so idx() still finds it for the editor.
    konten().deleteRecord(idx(kEdKasse), true);
    {
        ClEditKonto editor;
        ASSERT_TRUE(editor.prepare(idx(kEdKasse), -1, false, true));
        EXPECT_FALSE(editor.collectData());
    }
    // The deletion is noted twice, in the record and in its dictionary. Both must be cleared, and
    // the key has to be gone rather than set to false.
    EXPECT_FALSE(konten().konto(idx(kEdKasse)).deleted());
    EXPECT_FALSE(dicHas(konten().kontoDic(idx(kEdKasse)), QStringLiteral("Deleted")));

    const qint64 before = konten().count();
    // Records and data() are counted separately, since a cancelled account left behind in one of
    // them would put the two out of step.
    const qint64 dics = konten().data().count();
    const qint64 fresh = konten().newKonto();
    ModalDriver cancel([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
    EXPECT_EQ(openKontoEditor(fresh, -1, true, true), ClDialog::ExitCancel);
    EXPECT_EQ(konten().count(), before);
    EXPECT_EQ(konten().data().count(), dics);
}

TEST_F(BookkeepingEditorsTest, GroupEditorChecksNumberAndKeepsDeletedUnlessChanged)
{
    {
        ClEditKontengruppe editor;
        ASSERT_TRUE(editor.prepare(1, -1, false));
        prompter.expect(QStringLiteral("Kontengruppennummer existiert schon"), QStringLiteral("OK"));
        // 1 is the number of the money group at index 0; the group being edited has 2.
        editor.gruppenNrField->setText(QStringLiteral("1"));
        EXPECT_TRUE(editor.collectData());
        prompter.expect(QStringLiteral("Kontengruppennummer fehlt"), QStringLiteral("OK"));
        editor.gruppenNrField->setText(QString());
        EXPECT_TRUE(editor.collectData());
        // From counter to money accounts.
        editor.gruppenNrField->setText(QStringLiteral("7"));
        editor.geldkontengruppeCheck->setChecked(true);
        EXPECT_FALSE(editor.collectData());
    }
    EXPECT_EQ(gruppen().gruppe(1).nr(), 7);
    EXPECT_EQ(gruppen().gruppe(1).geld(), 1);

    gruppen().deleteRecord(0, true);
    {
        ClEditKontengruppe editor;
        ASSERT_TRUE(editor.prepare(0, -1, false));
        // Nothing was edited, so OK has no change to store and the deletion mark stays.
        EXPECT_FALSE(editor.collectData());
    }
    EXPECT_TRUE(gruppen().gruppe(0).deleted());

    // Counted after the deletion above; the deleted group is still in the list and does not
    // disturb the comparison.
    const qint64 before = gruppen().count();
    const qint64 fresh = gruppen().newKontengruppe();
    ModalDriver cancel([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
    EXPECT_EQ(openKontengruppeEditor(fresh, -1, true), ClDialog::ExitCancel);
    EXPECT_EQ(gruppen().count(), before);
}

TEST_F(BookkeepingEditorsTest, AssetEditorChecksAndCapsTheYears)
{
    ClAfa &assets = *ClAfa::adr4c();
    const qint64 i = assets.newAfa(nullptr, Dict(), true);
    ClEditAfA editor;
    ASSERT_TRUE(editor.prepare(i, -1, true));
    EXPECT_TRUE(editor.createButton->isEnabled());
    // The asset starts from an empty dictionary, so these entries are the editor's own
    // preselection from the fixture's accounts and groups.
    EXPECT_EQ(editor.geldkontoPopup->currentText(), QStringLiteral("Kasse"));
    EXPECT_EQ(editor.afaGegenkontoPopup->currentText(), QStringLiteral("02 Ausgaben"));

    // The missing values in their order, nothing stored meanwhile.
    editor.jahreField->setText(QString());
    // Day number 0 means no date. Date and years are emptied by hand so that their checks find
    // something missing, whatever prepare() filled in.
    editor.kaufDate->setDayNumber(0);
    // Every step after the first supplies the value the previous message asked for, so the next
    // message shows which check follows.
    const struct {
        void (*fill)(ClEditAfA &);
        const char *message;
    } steps[] = {
        {[](ClEditAfA &) {}, "Beschreibung fehlt"},
        {[](ClEditAfA &e) { e.bezeichnungField->setText(QStringLiteral("Laptop")); }, "Kaufpreis fehlt"},
        {[](ClEditAfA &e) {
             e.bruttoField->setText(QStringLiteral("1.190,00"));
             // setText() sends no signal that editing has finished, so the handler that works out
             // net and VAT is called directly.
             e.changeBrutto();
         },
         "Kaufdatum fehlt"},
        {[](ClEditAfA &e) { e.kaufDate->setDayNumber(day(2026, 3, 15)); }, "Abschreibungszeitraum fehlt"},
    };
    for (const auto &s : steps) {
        s.fill(editor);
        prompter.expect(QString::fromUtf8(s.message), QStringLiteral("OK"));
        EXPECT_NE(editor.collectData(), 0) << s.message;
    }
    // 1.190,00 gross at 19 %: 1190 / 1,19 = 1000 net, leaving 190 VAT. The field shows the result
    // without the thousands point that was typed.
    EXPECT_EQ(editor.nettoField->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(editor.mwstTxt->text(), QStringLiteral("190,00"));
    // A period above the limit is no error: collectData() accepts 25 and stores 20.
    editor.jahreField->setText(QStringLiteral("25"));
    EXPECT_EQ(editor.collectData(), 0);
    const AfaStruct &a = assets.afa(i);
    EXPECT_EQ(a.jahre(), 20);
    // Amounts are kept in cents, so 1000,00 is 100000.
    EXPECT_EQ(a.nettopreis(), 100000);
    EXPECT_EQ(a.kaufdatum(), day(2026, 3, 15));
    // Empty account names take the description.
    EXPECT_EQ(dicString(assets.afaDic(i), QStringLiteral("GeldName")), QStringLiteral("Laptop"));
    // A step left over would mean that an expected message did not appear.
    EXPECT_EQ(prompter.pendingSteps(), 0);

    // An asset with this set can still be opened, but its create button is off.
    assets.afa(i).setAngelegt(1);
    ClEditAfA again;
    ASSERT_TRUE(again.prepare(i, -1, false));
    EXPECT_FALSE(again.createButton->isEnabled());
}
