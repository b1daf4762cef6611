/*
 * Drives the small widget helpers on real Qt widgets: number fields, combo box tags, record menus,
 * German sorting, the delete question and the file panels. The helpers take part of their input
 * from globals, so tests that depend on the preferences start from an empty dictionary. Modal
 * panels block their caller; a driver object created beforehand therefore acts on the panel from a
 * callback while the call under test is still waiting. Remembered folders are then read back from
 * the preferences.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/Fields.h"
#include "core/ui/Panels.h"
#include "core/ui/RecordMenus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>

using namespace orv;

TEST(Fields, GermanNumbersInTextFields)
{
    struct Case {
        const char *text;
        double value;
    };
    // The point is a thousands separator and is dropped, so "1.5" reads as 15. Parsing stops at
    // the first character that does not belong to a number: "12 Stück" gives 12, and text without
    // a leading number gives 0.
    for (const Case &c : {Case{"1.234,5", 1234.5}, Case{"1.5", 15.0}, Case{"2,25", 2.25}, Case{"-3,5", -3.5},
                          Case{"", 0.0}, Case{"abc", 0.0}, Case{"12 Stück", 12.0}})
        EXPECT_DOUBLE_EQ(germanDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    g.decimalSeparator = QStringLiteral(","); // as initGlobals sets it in German
    QLineEdit field;
    // Zero is shown as an empty field, for whole numbers here and for doubles below.
    setFieldLong(&field, 0);
    EXPECT_EQ(field.text(), QString());
    setFieldLong(&field, -42);
    EXPECT_EQ(field.text(), QStringLiteral("-42"));
    setFieldDouble(&field, 2.5);
    EXPECT_EQ(field.text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(fieldDouble(&field), 2.5);
    setFieldDouble(&field, 0.0);
    EXPECT_EQ(field.text(), QString());
}

TEST(Fields, PopupTagsAndIndexes)
{
    QComboBox popup;
    popup.addItem(QStringLiteral("Alle"), qint64(0));
    popup.addItem(QStringLiteral("Kunden"), qint64(7));
    // Selection goes by the item data, not by the row: tag 7 belongs to row 1.
    selectTag(&popup, 7);
    EXPECT_EQ(selectedTag(&popup), 7);
    EXPECT_EQ(selectedPopupIndex(&popup), 1);
    selectTag(&popup, 99); // unknown tag: unchanged
    EXPECT_EQ(selectedPopupIndex(&popup), 1);
    selectPopupIndex(&popup, 0);
    EXPECT_EQ(popup.currentText(), QStringLiteral("Alle"));
}

namespace {
// Makes n records named R0, R1 and so on with Links from 100 up, so a record's Link is always 100
// plus its position in the array.
Array firms(int n)
{
    const Array a = Array::make();
    for (int i = 0; i < n; ++i) {
        const Dict d = Dict::make();
        setDicLong(d, QStringLiteral("Link"), 100 + i);
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("R%1").arg(i));
        a.append(d);
    }
    return a;
}
} // namespace

TEST(RecordMenus, FillsBetweenFixedItemsAndTicksTheSelected)
{
    QMenu menu;
    for (int i = 0; i < 10; ++i)
        menu.addAction(QStringLiteral("fix%1").arg(i));
    const Array records = firms(5);
    // One record is marked deleted and one has no name, to show that the first is left out of the
    // menu and the second appears as "Kein Name".
    setDicBool(records.at(1).toDict(), QStringLiteral("Deleted"), true);
    records.at(4).toDict().remove(QStringLiteral("Name"));
    qint64 chosen = -1;
    // The 1 and the 4 are the fixed items kept at the start and at the end. Of the ten items fix1
    // to fix5 go and four records take their place, which leaves nine. The last argument is the
    // Link of the record to tick.
    const qsizetype index = fillRecordMenu(
        &menu, 1, 4, records, QStringLiteral("Name"), [&chosen](QAction *a) { chosen = a->data().toLongLong(); }, true,
        103);
    QStringList titles;
    for (QAction *a : menu.actions())
        titles << a->text();
    // The records in German order between the fixed items.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("fix0"), QStringLiteral("Kein Name"), QStringLiteral("R0"),
                                   QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("fix6"),
                                   QStringLiteral("fix7"), QStringLiteral("fix8"), QStringLiteral("fix9")}));
    EXPECT_EQ(index, 4);                                     // R3 (Link 103)
    // Tags are positions in the array counted from 1. R2 is the third record and keeps tag 3
    // although the deleted R1 before it has no item; a tag thus still finds its record in the
    // unfiltered array.
    EXPECT_EQ(menu.actions().at(3)->data().toLongLong(), 3); // tags count the deleted record
    int ticked = 0;
    for (QAction *a : menu.actions())
        ticked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(menu.actions().at(4)->isChecked());
    // The handler gets the chosen action itself and reads the tag from its data; R0 has tag 1.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(chosen, 1);

    // Filling again replaces the records, tags by Link now.
    fillRecordMenu(&menu, 1, 4, firms(2), QStringLiteral("Name"), nullptr, false, 0);
    // One fixed item, two records and four fixed items make seven. The earlier records are gone
    // because everything between the fixed ends is replaced.
    EXPECT_EQ(menu.actions().size(), 7);
    // With the flag false the data is the record's Link, here 101 for R1, and no longer a
    // position.
    EXPECT_EQ(menu.actions().at(2)->data().toLongLong(), 101);
    EXPECT_FALSE(menu.actions().at(2)->isCheckable());
}

// Names in a pop-up stand in German order, each with its data and colour;
// separators part the runs and the current item stays current.
TEST(ChoiceOrder, PopupItemsInGermanOrderKeepTheirData)
{
    QComboBox popup;
    popup.addItem(QStringLiteral("Alle"), -1);
    const char *const names[] = {"Stahlhandel", "Özdemir", "Becker", "Bäckerei", "Regal 10", "Regal 9"};
    for (qint64 i = 0; i < qint64(std::size(names)); ++i)
        popup.addItem(QString::fromUtf8(names[i]), i);
    // Row 2 is Özdemir before sorting. The colour sits in another role than the data, so this
    // shows that all of an item's roles must move with it.
    popup.setItemData(2, QColor(Qt::red), Qt::ForegroundRole);
    popup.insertSeparator(popup.count());
    popup.addItem(QStringLiteral("Zebra"), 10);
    popup.addItem(QStringLiteral("Adler"), 11);
    popup.setCurrentIndex(3); // Becker
    // Sorting starts at row 1, so "Alle" stays on top. The separator is a boundary: Adler and
    // Zebra are sorted among themselves and do not mix with the names above.
    sortChoices(&popup, 1);
    QStringList titles;
    for (int i = 0; i < popup.count(); ++i)
        titles << popup.itemText(i);
    // Umlauts sort with their base letters, and digits compare as numbers, so Regal 9 comes before
    // Regal 10. The empty title between the two bars is the separator.
    EXPECT_EQ(titles.join(u'|'), QStringLiteral("Alle|Bäckerei|Becker|Özdemir|Regal 9|Regal 10|Stahlhandel||Adler|Zebra"));
    // Becker moves from row 3 to row 2, so the current index has to follow the item.
    EXPECT_EQ(popup.currentText(), QStringLiteral("Becker"));
    EXPECT_EQ(popup.itemData(popup.findText(QStringLiteral("Özdemir"))).toLongLong(), 1);
    EXPECT_EQ(popup.itemData(popup.findText(QStringLiteral("Özdemir")), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    // The row that was coloured before now holds another item, which must not inherit the colour.
    EXPECT_FALSE(popup.itemData(popup.findText(QStringLiteral("Becker")), Qt::ForegroundRole).isValid());
    EXPECT_EQ(popup.itemData(popup.findText(QStringLiteral("Adler"))).toLongLong(), 11);
}

TEST(AskDelete, AsksUnlessSwitchedOff)
{
    prefs = Dict::make();
    test::TestPrompter prompter;
    // With nothing to delete the answer is no, and no question is asked; the prompter has no
    // expected box yet.
    EXPECT_FALSE(askDelete(0));
    prompter.expect(QStringLiteral("Diesen Eintrag wirklich löschen?"), QStringLiteral("Ja"));
    EXPECT_TRUE(askDelete(1));
    EXPECT_TRUE(prefBool(QStringLiteral("AskDelete"), false)); // stored by the first reader
    // The wording depends on the count: one entry uses the singular, three name their number.
    // Escape counts as no.
    prompter.expect(QStringLiteral("3 Einträge wirklich löschen?"), QStringLiteral("Escape"));
    EXPECT_FALSE(askDelete(3));
    setPrefBool(QStringLiteral("AskDelete"), false);
    // Once the preference is off, the answer is yes without a box.
    EXPECT_TRUE(askDelete(2));
}

TEST(Panels, FolderPanelRemembersItsFolder)
{
    prefs = Dict::make();
    g.protocol = true;
    test::FakeClock clock;
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Daten/Alt"));
    const QString chosen = root.path() + QStringLiteral("/Daten");
    std::optional<QString> result;
    {
        test::ModalDriver driver([&chosen](QWidget *w) {
            auto *panel = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(panel, nullptr);
            // The driver can only operate a dialog made of Qt widgets, so the native one must be
            // switched off.
            EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
            panel->setDirectory(chosen);
            panel->selectFile(chosen);
            // accept is a protected slot of QFileDialog; calling it by name through the meta
            // object gets round the access check.
            QMetaObject::invokeMethod(panel, "accept");
        });
        result = folderPanel(QStringLiteral("LastFolderDirectory"), QStringLiteral("Ordner wählen"));
    }
    ASSERT_TRUE(result);
    // The returned path ends in a slash, while the remembered folder below does not. Callers can
    // append a file name directly.
    EXPECT_EQ(*result, chosen + u'/');
    EXPECT_EQ(rememberedFolder(QStringLiteral("LastFolderDirectory")), chosen);
    // The preference itself stores a file URL; rememberedFolder turns it back into a plain path.
    EXPECT_TRUE(
        prefObject(QStringLiteral("LastFolderDirectory"), Value()).toString().startsWith(QStringLiteral("file://")));
    // The tick is set anew when the panel closes. The comparison can be exact because the fake
    // clock stands still.
    EXPECT_EQ(g.lastTick_ms, qint64(msTimer()));

    // The second panel of the same purpose opens where the first ended.
    QString startedIn;
    {
        test::ModalDriver driver([&startedIn](QWidget *w) {
            auto *panel = qobject_cast<QFileDialog *>(w);
            startedIn = panel->directory().absolutePath();
            // Cancelling gives an empty optional, and the start folder was noted before that.
            panel->reject();
        });
        EXPECT_FALSE(folderPanel(QStringLiteral("LastFolderDirectory"), QStringLiteral("Ordner wählen")));
    }
    EXPECT_EQ(startedIn, chosen);
}

TEST(Panels, CancelledOpenPanelStoresNothing)
{
    prefs = Dict::make();
    g.protocol = true;
    test::ProtocolCapture log;
    test::ModalDriver driver([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_FALSE(openPanel(QStringLiteral("ImportFolder"), QStringLiteral("Import"), {QStringLiteral("csv")}));
    EXPECT_FALSE(prefHas(QStringLiteral("ImportFolder")));
    EXPECT_TRUE(log.contains(QStringLiteral("Open OpenPanel")));
    // The closing entry belongs to a completed choice; a cancelled panel logs only its opening.
    EXPECT_FALSE(log.contains(QStringLiteral("Close OpenPanel")));
}

TEST(Panels, OpenPanelReturnsTheChosenFiles)
{
    prefs = Dict::make();
    QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/kunden.csv");
    QFile f(file);
    // The file has to exist on disk so that the panel can choose it as a file to open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    test::ModalDriver driver([&](QWidget *w) {
        auto *panel = qobject_cast<QFileDialog *>(w);
        panel->setDirectory(root.path());
        panel->selectFile(file);
        QMetaObject::invokeMethod(panel, "accept");
    });
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("ImportFolder"), QStringLiteral("Import"), {QStringLiteral("csv")});
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, QStringList{file});
    // What is remembered is the folder that holds the file, not the file's own path.
    EXPECT_EQ(rememberedFolder(QStringLiteral("ImportFolder")), root.path());
}

// The proposed name taken as it is gets the file's extension, also when
// it holds a point of its own; a name that has one keeps it.
TEST(Panels, SavePanelAddsItsExtension)
{
    prefs = Dict::make();
    QTemporaryDir root;
    const struct {
        const char *proposed;
        const char *saved;
    } cases[] = {
        {"Rechnung Nr. 3 Krüger", "Rechnung Nr. 3 Krüger.pdf"},
        {"Rechnung", "Rechnung.pdf"},
        {"Rechnung.PDF", "Rechnung.PDF"},
    };
    for (const auto &c : cases) {
        test::ModalDriver driver([&root](QWidget *w) {
            auto *panel = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(panel, nullptr);
            panel->setDirectory(root.path());
            // The driver accepts without typing a name, so the result shows what becomes of the
            // proposed one.
            QMetaObject::invokeMethod(panel, "accept");
        });
        const std::optional<QString> path =
            savePanel(QStringLiteral("PdfFolder"), QStringLiteral("Als PDF sichern"), QString::fromUtf8(c.proposed),
                      QStringLiteral("pdf"), QString(), root.path());
        ASSERT_TRUE(path) << c.proposed;
        EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromUtf8(c.saved));
    }
}
