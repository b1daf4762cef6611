/*
 * Opens ClDialog editors, leaves them through real clicks and key presses, and checks what each
 * way out does to the exit code, the bound record and the registry of open editors. Modal cases go
 * through runModal, which sets up the steps before openDialog(true) blocks and hands back the code
 * together with the change test. A record is bound before the dialog opens, and since Dict handles
 * share their contents, the tests see the dialog's writes in their own record. Preferences, the
 * protocol observer, the beeper and the last exit code belong to the whole process, so callbacks
 * that capture locals are taken out again before their test ends.
 */
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ClDialog.h"
#include "framework/ui/ClMyTextField.h"
#include "framework/ui/EditorRegistry.h"
#include "platform/Beep.h"
#include "tests/support/ModalDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

namespace {

// The empty AnhangArray and WasRemind are there for the closing routine to remove, and Umsatz is
// an integer so that the change test can tell 100 from "100" and 100.0. Each call makes a new
// record, because closing an editor alters the one it was bound to.
Dict contact()
{
    const Dict d = Dict::make();
    setDicLong(d, QStringLiteral("Link"), 26);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Müller"));
    setDicLong(d, QStringLiteral("Umsatz"), 100);
    setDicObject(d, QStringLiteral("AnhangArray"), Value(Array::make()));
    setDicBool(d, QStringLiteral("WasRemind"), true);
    return d;
}

// Leaves the dialog the way `leave` does and answers what the dialog saw.
struct Outcome {
    int code;
    bool changed;
};

// The driver has to exist before openDialog blocks, since its callback runs inside the modal loop.
// The change test is read there too, ahead of `leave`: closing drops the dialog's copy of the
// record, so afterwards there is nothing left to compare.
Outcome runModal(ClDialog &dialog, const std::function<void(ClDialog &)> &leave)
{
    bool changed = false;
    ModalDriver driver([&](QWidget *) {
        changed = dialog.recordChanged();
        leave(dialog);
    });
    // Braced initialisers are evaluated from left to right, so openDialog has returned and the
    // callback has set `changed` before the second member is read.
    return {dialog.openDialog(true), changed};
}

// A dialog with one field that declares, or not, that a stop drops what
// is typed into it.
class ChoosingDialog : public ClDialog {
public:
    // The text given to dropInputAtStop is the reason that the protocol later quotes in brackets;
    // without that call the dialog counts as one whose input must be kept.
    explicit ChoosingDialog(bool drops) : ClDialog(QStringLiteral("Auswahl"))
    {
        setWindowTitle(QStringLiteral("Auswahl"));
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("nameField"));
        fields()->addWidget(field);
        if (drops)
            dropInputAtStop(QStringLiteral("wählt nur, wie eine Aktion läuft"));
    }
    // The dialog is the field's parent and deletes it.
    QLineEdit *field = nullptr;
};

} // namespace

// A stop by the system takes what was typed as OK takes it, and closes as
// Cancel where the dialog declared that a stop drops its input; the
// protocol then names the declared reason.
TEST(Dialog, AStopTakesTheInputUnlessTheDialogDeclaredThatItDrops)
{
    for (const bool drops : {false, true}) {
        ChoosingDialog dialog(drops);
        QStringList said;
        // The observer writes into a local list, so it must be removed before `said` goes out of
        // scope at the end of the pass.
        setProtocolObserver([&said](ProtocolKind, const QString &text) { said << text; });
        const Outcome out = runModal(dialog, [&dialog](ClDialog &) {
            dialog.field->setFocus();
            QTest::keyClicks(dialog.field, QStringLiteral("Entwurf"));
            // This call turns the following close() into a stop. Without it close() counts as
            // Cancel and gives 1, as the close button case of the next test shows; here the dialog
            // that declared nothing must give 0.
            dismissBoxes();
            dialog.close();
        });
        setProtocolObserver(nullptr);
        // The dismissal outlasts the dialog, so it is lifted before the next pass opens another
        // one.
        resetBoxDismissal();
        EXPECT_EQ(out.code, drops ? 1 : 0) << (drops ? "declared" : "not declared");
        EXPECT_EQ(said.filter(QStringLiteral("\"Auswahl\" ohne Übernahme der Eingaben geschlossen (wählt nur, wie "
                                             "eine Aktion läuft)"))
                      .size(),
                  drops ? 1 : 0);
    }
}

// The same checks run for each way out, so a button, the window's close and Escape cannot drift
// apart in what they clean up. The code must agree in three places: the return value, the dialog's
// exitButton and the global last exit code.
TEST(Dialog, EveryWayOutSetsItsCodeAndRunsTheClosingRoutine)
{
    struct Case {
        const char *way;
        std::function<void(ClDialog &)> leave;
        int code;
    } cases[] = {
        {"OK", [](ClDialog &d) { d.okButton->click(); }, 0},
        {"Cancel", [](ClDialog &d) { d.cancelButton->click(); }, 1},
        {"Next", [](ClDialog &d) { d.nextButton->click(); }, 2},
        {"Previous", [](ClDialog &d) { d.previousButton->click(); }, 3},
        {"close button", [](ClDialog &d) { d.close(); }, 1},
        {"Escape", [](ClDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1},
    };
    for (const Case &c : cases) {
        ClDialog dialog(QStringLiteral("TestEditor"));
        const Dict record = contact();
        // Position 4 is not the top of the list, where Previous is hidden, so the Previous case
        // has a visible button to click.
        dialog.bindRecord(record, 4, false, true);
        EXPECT_EQ(EditorRegistry::editorFor(record), nullptr) << "registered only while open";
        const Outcome out = runModal(dialog, [&](ClDialog &d) {
            EXPECT_EQ(EditorRegistry::editorFor(record), &d) << c.way;
            // While open, the record itself points to its editor, and that entry must be gone once
            // the dialog has closed.
            EXPECT_EQ(dicObject(record, QStringLiteral("OpenDialog")).toObject(), &d) << c.way;
            c.leave(d);
        });
        EXPECT_EQ(out.code, c.code) << c.way;
        EXPECT_EQ(dialog.exitButton, c.code) << c.way;
        EXPECT_EQ(g.lastExitButton, c.code) << c.way;
        // Opening has already written OpenDialog into the record by the time this was read, so the
        // change test must not count the dialog's own entry as an edit.
        EXPECT_FALSE(out.changed) << c.way;
        EXPECT_FALSE(dialog.dialogIsOpen) << c.way;
        EXPECT_TRUE(dialog.orgDic.isNull()) << c.way;
        // AnhangArray goes only because it is empty here; the next test shows that a filled one
        // stays.
        for (const char *key : {"OpenDialog", "WasRemind", "AnhangArray"})
            EXPECT_FALSE(record.contains(QString::fromLatin1(key))) << c.way << " " << key;
        EXPECT_EQ(EditorRegistry::editorFor(record), nullptr) << c.way;
        EXPECT_FALSE(dialog.isVisible()) << c.way;
    }
}

TEST(Dialog, ChangeTestIsDeepAndKindExact)
{
    struct Case {
        const char *what;
        // The edit writes through a shared handle straight into the bound record, past all the
        // input fields.
        std::function<void(const Dict &)> edit;
        bool changed;
    } cases[] = {
        {"nothing", [](const Dict &) {}, false},
        {"same number again", [](const Dict &r) { setDicLong(r, QStringLiteral("Umsatz"), 100); }, false},
        {"number as text", [](const Dict &r) { r.insert(QStringLiteral("Umsatz"), Value(QStringLiteral("100"))); },
         true},
        {"number as double", [](const Dict &r) { r.insert(QStringLiteral("Umsatz"), Value(100.0)); }, true},
        {"nested entry",
         [](const Dict &r) {
             const Dict a = Dict::make();
             setDicStr(a, QStringLiteral("File"), QStringLiteral("x.pdf"));
             // The record still holds the same array object after this append, so only a
             // comparison with a deep copy notices the new entry.
             dicArray(r, QStringLiteral("AnhangArray")).append(Value(a));
         },
         true},
    };
    for (const Case &c : cases) {
        ClDialog dialog(QStringLiteral("TestEditor"));
        const Dict record = contact();
        dialog.bindRecord(record, 0, false, false);
        // runModal takes its own reading before the edit is made, so out.changed says nothing here
        // and the check sits inside the callback.
        const Outcome out = runModal(dialog, [&](ClDialog &d) {
            c.edit(record);
            EXPECT_EQ(d.recordChanged(), c.changed) << c.what;
            d.okButton->click();
        });
        EXPECT_EQ(out.code, 0);
    }
    // A non-empty attachment list stays after closing.
    ClDialog dialog(QStringLiteral("TestEditor"));
    const Dict record = contact();
    dicArray(record, QStringLiteral("AnhangArray")).append(Value(Dict::make()));
    dialog.bindRecord(record, 0, false, false);
    runModal(dialog, [](ClDialog &d) { d.okButton->click(); });
    EXPECT_TRUE(record.contains(QStringLiteral("AnhangArray")));
}

// One dialog is bound again for every step, because the remembered button has to survive from one
// opening to the next. A row's flags describe the dialog as it opens, so they follow from the
// button clicked in the row before: Next in row 0 makes Next the default in row 1, and Previous
// clicked there makes Previous the default in row 2.
TEST(Dialog, ReturnRepeatsTheLastButtonAndPreviousHidesAtTheTop)
{
    ClDialog dialog(QStringLiteral("TestEditor"));
    const Dict record = contact();
    struct Step {
        // Position 0 is the top of the list, which hides Previous; the rows at position 1 show it.
        qint64 pos;
        std::function<void(ClDialog &)> leave;
        bool okDefault, nextDefault, previousShown, previousDefault;
    } steps[] = {
        {0, [](ClDialog &d) { d.nextButton->click(); }, true, false, false, false},
        {1, [](ClDialog &d) { d.previousButton->click(); }, false, true, true, false},
        {1, [](ClDialog &d) { d.okButton->click(); }, false, false, true, true},
        {1, [](ClDialog &d) { d.okButton->click(); }, true, false, true, false},
    };
    for (const Step &s : steps) {
        dialog.bindRecord(record, s.pos, false, true);
        runModal(dialog, [&](ClDialog &d) {
            EXPECT_EQ(d.okButton->isDefault(), s.okDefault);
            EXPECT_EQ(d.nextButton->isDefault(), s.nextDefault);
            EXPECT_TRUE(d.nextButton->isVisible());
            EXPECT_EQ(d.previousButton->isVisible(), s.previousShown);
            EXPECT_EQ(d.previousButton->isDefault(), s.previousDefault);
            s.leave(d);
        });
    }
}

TEST(Dialog, NonModalEditorsOnePerRecordRaisedOnSecondOpening)
{
    prefs = Dict::make();
    setPrefDouble(QStringLiteral("Transparenz"), 0.9);
    const Dict a = contact(), b = contact();
    ClDialog first(QStringLiteral("TestEditor")), second(QStringLiteral("TestEditor"));
    first.bindRecord(a, 0, false, false);
    // A non-modal opening returns 0 at once and the editor stays open, so this 0 does not mean
    // that OK was pressed.
    EXPECT_EQ(first.openDialog(false), 0);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(EditorRegistry::editorFor(a), &first);
    EXPECT_TRUE(EditorRegistry::raiseEditorFor(a));
    // Record b was built with the same values as a, Link included, yet it has no editor: the
    // registry tells records apart by identity and not by content.
    EXPECT_FALSE(EditorRegistry::raiseEditorFor(b));
    second.bindRecord(b, 0, false, false);
    second.openDialog(false);
    EXPECT_EQ(EditorRegistry::openEditors().size(), 2);
    EXPECT_EQ(EditorRegistry::editorFor(b), &second);
    // No modal loop is running, so the dialogs can be closed by direct calls without a driver.
    first.ok();
    second.cancel();
    EXPECT_TRUE(EditorRegistry::openEditors().isEmpty());
    EXPECT_FALSE(a.contains(QStringLiteral("OpenDialog")));
}

TEST(Dialog, TextFieldCutsToItsLimitWithOneBeep)
{
    int beeps = 0;
    platform::setBeeper([&beeps] { ++beeps; });
    ClMyTextField field;
    int actions = 0;
    QObject::connect(&field, &ClMyTextField::action, [&actions] { ++actions; });
    field.setLenLimit(10);
    QTest::keyClicks(&field, QStringLiteral("0123456789"));
    EXPECT_EQ(beeps, 0);
    // The eleventh character exceeds the limit of 10: the text falls back to ten characters and
    // beeps once.
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("0123456789"));
    EXPECT_EQ(beeps, 1);
    field.setText(QStringLiteral("ein viel zu langer Text")); // pasted: cut at the next key release
    QTest::keyClick(&field, Qt::Key_End);
    EXPECT_EQ(field.text(), QStringLiteral("ein viel z"));
    // Ten digits, the A and the End key make 12 key clicks with one action each; setText adds
    // none.
    EXPECT_EQ(actions, 12);
    // The beeper refers to the local counter and must not outlive it.
    platform::setBeeper(nullptr);
}
