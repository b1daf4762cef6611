// The additional texts and down payments of a document through its window:
// the reusable text from the window's menu, the question at a kind change,
// the text editor (default from the format, reusable texts, files, OK and
// Cancel) and the down-payment list.

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClAnzahlungBox.h"
#include "documents/ui/ClEditZusatzText.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/ClZusatztextListbox.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "output/engine/OutputState.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTableView>

namespace orv::test {
namespace {

AttrString bold(const QString &text)
{
    Dict a = Dict::make();
    a.insert(attrkey::bold, Value(true));
    AttrString t;
    attrAppend(t, text, a);
    return t;
}

class AdditionalTextsTest : public FormularTest {
protected:
    AdditionalTextsTest()
    {
        formularHooks() = {};
        const Dict entry = Dict::make();
        setDicLong(entry, QStringLiteral("Link"), 4);
        setDicStr(entry, QStringLiteral("Name"), QStringLiteral("Gruß"));
        entry.insert(QStringLiteral("ZusatztextText"), Value(bold(QStringLiteral("Mit freundlichen Grüßen"))));
        dicArray(store().baseDic(), QStringLiteral("ZusatztextArray")).append(Value(entry));
        format.formatLoaded = true;
        format.attriLayout.text = QStringLiteral("#KKopf\n#ZErste Zeile\n#A1<ANAME>\n#Z Zweite Zeile\n#OZOben\n");
    }
    ~AdditionalTextsTest() override { formularHooks() = {}; }
    Dict doc() { return store().faktDic(invoice); }
    QString below() { return dicAttrString(doc(), QStringLiteral("FaktZusatzText")).text; }

    OutputState format;
};

// The window's menu stores the reusable text as the rich text the rows
// print, with its attributes.
TEST_F(AdditionalTextsTest, TheMenuTakesTheReusableTextAsRichText)
{
    ClFormular window(&store());
    window.setF_pos(invoice);
    ASSERT_EQ(window.zusatztextMenu->actions().size(), 1);
    window.zusatztextMenu->actions().first()->trigger();
    const AttrString text = dicAttrString(doc(), QStringLiteral("FaktZusatzText"));
    EXPECT_EQ(text.text, QStringLiteral("Mit freundlichen Grüßen"));
    EXPECT_TRUE(dicBool(attributesAt(text, 0), attrkey::bold));
    EXPECT_TRUE(window.isWindowModified());
}

// A kind change asks whether the text below goes: "Ja" removes it, "Nein" keeps it.
TEST_F(AdditionalTextsTest, AKindChangeAsksAboutTheTextBelow)
{
    ClFormular window(&store());
    window.setF_pos(invoice);
    for (const auto &[answer, kept] : {std::pair{"Nein", true}, std::pair{"Ja", false}}) {
        doc().insert(QStringLiteral("FaktZusatzText"), Value(bold(QStringLiteral("Unten"))));
        TestPrompter prompter;
        prompter.expect(QStringLiteral("Geänderten Zusatztext löschen?"), QString::fromUtf8(answer));
        window.setFilter(kLieferschein);
        EXPECT_EQ(prompter.pendingSteps(), 0) << answer;
        EXPECT_EQ(below().isEmpty(), !kept) << answer;
    }
    TestPrompter silent; // no text, no question
    window.setFilter(kRechnung);
}

// Without a text of its own the editor starts with the format's "#Z" rows,
// each on its own line; OK stores the text and the new-page switch.
TEST_F(AdditionalTextsTest, TheEditorStartsWithTheFormatsRowsAndOkStores)
{
    ClEditZusatzText editor(&store());
    ModalDriver driver([&](QWidget *) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Unteren Zusatztext ändern"));
        EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Erste Zeile\n Zweite Zeile\n"));
        editor.newPageCheck->setChecked(true);
        editor.ok();
    });
    EXPECT_TRUE(editor.openZusatztext(invoice, false, &format));
    EXPECT_EQ(below(), QStringLiteral("Erste Zeile\n Zweite Zeile\n"));
    EXPECT_TRUE(dicBool(doc(), QStringLiteral("ZusatzNewPage")));
    EXPECT_TRUE(dicBool(doc(), QStringLiteral("Changed")));

    // Above: the "#OZ" row; an empty text removes the key.
    ModalDriver again([&](QWidget *) {
        EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Oben\n"));
        editor.textView->clear();
        editor.ok();
    });
    EXPECT_TRUE(editor.openZusatztext(invoice, true, &format));
    EXPECT_FALSE(doc().contains(QStringLiteral("FaktZusatzTextOben")));
}

// A reusable text chosen and then cancelled leaves the document's text as
// it was, but the document counts as changed.
TEST_F(AdditionalTextsTest, CancelAfterAReusableTextKeepsTheText)
{
    doc().insert(QStringLiteral("FaktZusatzText"), Value(bold(QStringLiteral("Eigener Text"))));
    ClEditZusatzText editor(&store());
    ModalDriver driver([&](QWidget *) {
        EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Eigener Text"));
        ASSERT_EQ(editor.zusatztextPopup->count(), 2);
        EXPECT_EQ(editor.zusatztextPopup->itemText(1), QStringLiteral("Gruß"));
        editor.takeListeZusatztext(4);
        EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Mit freundlichen Grüßen"));
        editor.cancel();
    });
    EXPECT_FALSE(editor.openZusatztext(invoice, false, &format));
    EXPECT_EQ(below(), QStringLiteral("Eigener Text"));
    EXPECT_TRUE(dicBool(doc(), QStringLiteral("Changed")));
}

// No format loaded for the default: the box, and nothing is edited.
TEST_F(AdditionalTextsTest, NoFormatForTheDefaultShowsTheBox)
{
    TestPrompter prompter;
    prompter.expect(QStringLiteral("Der Zusatztext kann nicht bearbeitet werden, weil kein Druckformat geladen ist."),
                    QStringLiteral("OK"));
    ClEditZusatzText editor(&store());
    EXPECT_FALSE(editor.openZusatztext(invoice, false, nullptr));
    EXPECT_FALSE(doc().contains(QStringLiteral("FaktZusatzText")));
}

// Files: RTF through the reader, plain text as it is, an unreadable one
// with the message.
TEST_F(AdditionalTextsTest, InsertingFiles)
{
    ClEditZusatzText editor(&store());
    const QString rtf = dir.filePath(QStringLiteral("gruss.rtf"));
    const QString txt = dir.filePath(QStringLiteral("hinweis.txt"));
    for (const auto &[path, bytes] : {std::pair{rtf, QByteArray("{\\rtf1\\ansi {\\b Fett} normal}")},
                                      std::pair{txt, QByteArray("Zahlbar ohne Abzug \xc3\xa4")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_TRUE(editor.insertFileAt(rtf));
    EXPECT_TRUE(editor.textView->toPlainText().startsWith(QStringLiteral("Fett normal")));
    editor.textView->clear();
    EXPECT_TRUE(editor.insertFileAt(txt));
    EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Zahlbar ohne Abzug ä"));

    TestPrompter prompter;
    const QString missing = dir.filePath(QStringLiteral("fehlt.rtf"));
    prompter.expect(QStringLiteral("Datei \"%1\" kann nicht geladen werden").arg(missing), QStringLiteral("OK"));
    EXPECT_FALSE(editor.insertFileAt(missing));

    // A text beyond the limit of a free text is refused by the file's name.
    const QString overlong = dir.filePath(QStringLiteral("zu lang.txt"));
    QFile f(overlong);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(QByteArray(64001, 'a')) == 64001);
    f.close();
    editor.textView->clear();
    prompter.expect(QStringLiteral("Datei \"%1\" wird nicht eingefügt: Text „aaaa").arg(overlong), QStringLiteral("OK"));
    EXPECT_FALSE(editor.insertFileAt(overlong));
    EXPECT_EQ(editor.textView->toPlainText(), QString());
}

// Saving the edited text into the reusable list makes an entry holding it.
TEST_F(AdditionalTextsTest, SavingIntoTheReusableList)
{
    ClEditZusatzText editor(&store());
    editor.textView->setPlainText(QStringLiteral("Lieferung frei Haus"));
    ModalDriver driver([&](QWidget *) { editor.zusatztextBox()->ok(); });
    editor.saveListeZusatztext();
    const Array texts = dicArray(store().baseDic(), QStringLiteral("ZusatztextArray"));
    ASSERT_EQ(texts.count(), 2);
    EXPECT_EQ(dicAttrString(texts.at(1).toDict(), QStringLiteral("ZusatztextText")).text,
              QStringLiteral("Lieferung frei Haus"));
    EXPECT_GT(dicLong(texts.at(1).toDict(), QStringLiteral("Link")), 0);
    EXPECT_EQ(editor.zusatztextPopup->count(), 3);
}

// A down payment typed as "100,5" is 100,50; the list counts as changed.
// The amount column shows two decimals with the user's separator and no
// grouping, also in the cell's editor. An amount with more decimals than
// hundredths is refused, not rounded.
TEST_F(AdditionalTextsTest, DownPaymentsAreTypedAsAmounts)
{
    const Array payments = dicArray(doc(), QStringLiteral("AnzahlungArray"));
    ClAnzahlungBox box;
    QAbstractItemModelTester tester(box.tableview->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModalDriver driver([&](QWidget *) {
        box.newEntry(nullptr);
        ASSERT_EQ(box.numberOfRows(), 1);
        const struct {
            const char *typed, *shown;
            bool taken = true;
        } cases[] = {{"1.500,50", "1500,50"},
                     {"1234567,89", "1234567,89"},
                     {"1234567,891", "1234567,89", false},
                     {"-2000", "-2000,00"},
                     {"100,5", "100,50"}};
        const int column = box.model()->columnOf(QStringLiteral("Betrag"));
        ASSERT_GE(column, 0);
        const QModelIndex cell = box.model()->index(0, column);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            TestPrompter boxes;
            if (!c.taken)
                boxes.expect(QStringLiteral("mehr als zwei Nachkommastellen"), QStringLiteral("OK"));
            EXPECT_EQ(box.setObjectValue(QStringLiteral("Betrag"), 0, QString::fromUtf8(c.typed)), c.taken);
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(c.shown));
            EXPECT_EQ(cell.data(Qt::EditRole).toString(), QString::fromUtf8(c.shown));
            EXPECT_EQ(boxes.pendingSteps(), 0);
        }
        box.ok();
    });
    EXPECT_EQ(box.openAnzahlungBox(payments, QStringLiteral("Anzahlungen/Teilzahlungen")), 0);
    EXPECT_TRUE(box.listChanged());
    ASSERT_EQ(payments.count(), 1);
    EXPECT_EQ(dicLongLong(payments.at(0).toDict(), QStringLiteral("Betrag")), 10050);
    EXPECT_EQ(ClFaktur::sumAnzahlung(doc()), 10050);
    EXPECT_EQ(ClFaktur::sumAnzahlung(Dict::make()), 0);
}

} // namespace
} // namespace orv::test
